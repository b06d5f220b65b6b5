// The visual body of a saucer: the same turning operations as the car body, plus a hover motion.
// Tested by tests/vehicle/hover_test.cpp (the hover moves it only when asked, around its local start; it
// turns as the car body does).
#pragma once

#include "platform/scene/component.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace game {

class UfoBody : public eng::Component {
public:
    float f_LevitationStrength = 1.0f;

    void onStart() override;

    void SetOrientation(const glm::vec3& v_Velocity);
    void SetRotatinTo(const glm::quat& q_To, float f_TimeRatio);
    // One step of the hover: up and down around the start height with the game clock.
    void SetLevitation();

private:
    glm::vec3 v_StartPosition{0.0f};
    glm::vec3 v_CurentPosition{0.0f};
    glm::quat q_StartRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

} // namespace game
