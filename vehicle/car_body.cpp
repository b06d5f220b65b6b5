/*
 * Runs a small state machine that feeds the wheel rotations of a car. onStart derives the
 * circumferences, records the start rotation and resets the state to idle, so SetStart has to come
 * after it. Each frame UpdateState adjusts speed or steering angle and UpdateWheels turns them
 * into local rotations, in that order so a change shows in the same frame. The body's own rotation
 * is set apart from this, through SetOrientation and SetRotatinTo.
 */
#include "vehicle/car_body.h"

#include "platform/log/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"
#include "vehicle/body_rotation.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

constexpr float kTwoPi = 6.2831855f;
// Wheels run down by this many units per second per second once nobody drives them.
constexpr float kFlySpinDown = 0.5f;

bool usableRadius(float r) {
    return std::isfinite(r) && r > 0.0f;
}

void setLocal(eng::Transform* wheel, const glm::quat& rotation) {
    if (wheel)
        wheel->setLocalRotation(rotation);
}

} // namespace

void CarBody::onStart() {
    f_FrontWheelTurning = f_TurningStart;
    f_CircumferenceFront = f_WheelFrontRadius * kTwoPi;
    f_CircumferenceRear = f_WheelRearRadius * kTwoPi;
    en_CarBodyState = enum_CarBodyState::CAR_BODY_IDLE;
    q_StartRotation = transform().rotation();

    // The radii divide the speed; a bad one would fill the wheels with infinities.
    m_WheelsUsable = usableRadius(f_WheelFrontRadius) && usableRadius(f_WheelRearRadius);
    if (!m_WheelsUsable)
        eng::log::error("CarBody on '{}': wheel radius must be above 0 (front {}, rear {}); the wheels "
                        "are not animated",
                        gameObject().name(), f_WheelFrontRadius, f_WheelRearRadius);
}

void CarBody::SetStart() {
    en_CarBodyState = enum_CarBodyState::CAR_BODY_START;
    // Turns the delay into a point on the scene clock: a delay of 1 set at clock 12 becomes 13,
    // which UpdateState compares with the clock.
    f_TurningTimeDelay = f_TurningTimeDelay + static_cast<float>(scene().time().time());
}

void CarBody::SetFly() {
    en_CarBodyState = enum_CarBodyState::CAR_BODY_FLY;
}

void CarBody::SetOrientation(const glm::vec3& v_Velocity) {
    transform().setRotation(LookRotation(v_Velocity));
}

void CarBody::SetRotatinTo(const glm::quat& q_To, float f_TimeRatio) {
    // Blends from the rotation saved in onStart, not the current one, so the ratio has to grow
    // from call to call for the body to turn.
    transform().setRotation(NlerpClamped(q_StartRotation, q_To, f_TimeRatio));
}

void CarBody::onUpdate() {
    if (!b_RotateWheels)
        return;
    const float dt = scene().time().deltaTime();
    UpdateState(dt, scene().time().time());
    UpdateWheels(dt);
}

void CarBody::UpdateState(float dt, double clock) {
    switch (en_CarBodyState) {
    case enum_CarBodyState::CAR_BODY_FLY:
        f_CarBodySpeed -= dt * kFlySpinDown;
        if (f_CarBodySpeed < 0.0f) {
            f_CarBodySpeed = 0.0f;
            b_RotateWheels = false; // the wheels still take this frame's (zero) spin below
        }
        break;
    case enum_CarBodyState::CAR_BODY_TURN_WHEEL:
        f_CurentTurningSpeed = std::min(f_CurentTurningSpeed + f_TurningSpeed * dt, 1.0f);
        // f_CurentTurningSpeed is progress from 0 to 1 here, not a speed: at 0.5, a turn from 0 to
        // 30 degrees stands at 15.
        f_FrontWheelTurning = f_TurningStart + (f_TurningEnd - f_TurningStart) * f_CurentTurningSpeed;
        break;
    case enum_CarBodyState::CAR_BODY_START:
        if (static_cast<double>(f_TurningTimeDelay) < clock)
            en_CarBodyState = enum_CarBodyState::CAR_BODY_TURN_WHEEL;
        break;
    case enum_CarBodyState::CAR_BODY_IDLE:
        break;
    }
}

void CarBody::UpdateWheels(float dt) {
    if (!m_WheelsUsable)
        return;
    // Speed over circumference is turns per second: 10 units/s on a radius of 0.5 is about 3.18
    // turns, or 1146 degrees, per second.
    f_RotPerSecFront = f_CarBodySpeed / f_CircumferenceFront * 360.0f;
    f_RotPerSecRear = f_CarBodySpeed / f_CircumferenceRear * 360.0f;
    // Whole turns change nothing on screen; dropping them keeps the angle precise on long runs.
    f_CurentRotFront = std::fmod(f_CurentRotFront + dt * f_RotPerSecFront, 360.0f);
    f_CurentRotRear = std::fmod(f_CurentRotRear + dt * f_RotPerSecRear, 360.0f);

    // Spin about x is applied before steering about y, so a steered wheel rolls about its turned
    // axle.
    const glm::quat front = EulerZXY({f_CurentRotFront, f_FrontWheelTurning, 0.0f});
    const glm::quat rear = EulerZXY({f_CurentRotRear, 0.0f, 0.0f});
    setLocal(m_FrontWhellLeft, front);
    setLocal(m_FrontWhellRight, front);
    setLocal(m_RearWhellLeft, rear);
    setLocal(m_RearWhellRight, rear);
}

} // namespace game
