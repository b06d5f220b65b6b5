// The visual body of the car: spins the four wheels from the vehicle's speed, steers the front
// wheels through a timed turn after the run-up starts, lets the wheels spin down in flight and turns
// the body as the vehicle controller asks.
#pragma once

#include "platform/scene/component.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>

namespace eng {
class Transform;
}

namespace game {

class CarBody : public eng::Component {
public:
    enum class enum_CarBodyState : std::int32_t {
        CAR_BODY_IDLE = 0,
        CAR_BODY_START = 1,
        CAR_BODY_TURN_WHEEL = 2,
        CAR_BODY_FLY = 3,
    };

    bool b_Link = true;
    bool b_RotateWheels = true;
    eng::Transform* m_FrontWhellLeft = nullptr;
    eng::Transform* m_FrontWhellRight = nullptr;
    eng::Transform* m_RearWhellLeft = nullptr;
    eng::Transform* m_RearWhellRight = nullptr;
    float f_CarBodySpeed = 0.0f;
    float f_WheelFrontRadius = 0.5f;
    float f_WheelRearRadius = 0.5f;
    float f_TurningStart = 0.0f;
    float f_TurningEnd = 0.0f;
    float f_TurningSpeed = 1.0f;
    float f_TurningTimeDelay = 1.0f;

    void onStart() override;
    void onUpdate() override;

    void SetStart();
    void SetFly();
    void SetOrientation(const glm::vec3& v_Velocity);
    void SetRotatinTo(const glm::quat& q_To, float f_TimeRatio);

    // Read-only views of the running state, for debug views and tests.
    enum_CarBodyState state() const { return en_CarBodyState; }
    float rotPerSecFront() const { return f_RotPerSecFront; }
    float rotPerSecRear() const { return f_RotPerSecRear; }
    float frontWheelTurning() const { return f_FrontWheelTurning; }
    // False when a wheel radius was refused, so the wheels are left alone.
    bool wheelsUsable() const { return m_WheelsUsable; }

private:
    void UpdateState(float dt, double clock);
    void UpdateWheels(float dt);

    glm::quat q_StartRotation{1.0f, 0.0f, 0.0f, 0.0f};
    float f_CircumferenceFront = 0.0f;
    float f_CircumferenceRear = 0.0f;
    float f_RotPerSecFront = 0.0f;
    float f_RotPerSecRear = 0.0f;
    float f_CurentRotFront = 0.0f;
    float f_CurentRotRear = 0.0f;
    float f_FrontWheelTurning = 0.0f;
    float f_CurentTurningSpeed = 0.0f;
    enum_CarBodyState en_CarBodyState = enum_CarBodyState::CAR_BODY_IDLE;
    bool m_WheelsUsable = true;
};

} // namespace game
