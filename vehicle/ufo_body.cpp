/*
 * Keeps the start pose taken in onStart and derives the turn and the hover from it, so neither
 * builds up drift.
 */
#include "vehicle/ufo_body.h"

#include "platform/scene/scene.h"
#include "platform/scene/transform.h"
#include "vehicle/body_rotation.h"

#include <cmath>

namespace game {

void UfoBody::onStart() {
    v_StartPosition = transform().localPosition();
    q_StartRotation = transform().rotation();
}

void UfoBody::SetOrientation(const glm::vec3& v_Velocity) {
    transform().setRotation(LookRotation(v_Velocity));
}

void UfoBody::SetRotatinTo(const glm::quat& q_To, float f_TimeRatio) {
    // Blends from the start rotation, not the current one, so the caller must pass a growing ratio
    // to see a turn.
    transform().setRotation(NlerpClamped(q_StartRotation, q_To, f_TimeRatio));
}

void UfoBody::SetLevitation() {
    // With a start height of 2 and a strength of 1 the body moves between 1 and 3.
    const float wave = static_cast<float>(std::sin(scene().time().time()));
    v_CurentPosition = {v_StartPosition.x, v_StartPosition.y + f_LevitationStrength * wave,
                        v_StartPosition.z};
    transform().setLocalPosition(v_CurentPosition);
}

} // namespace game
