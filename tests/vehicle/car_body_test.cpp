// The car body: wheel spin from speed and radius, the timed steering turn, the spin-down in flight,
// the Euler order of the wheels, the body turns, and refused wheel radii.
#include "support/case_name.h"
#include "vehicle/car_body.h"

#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using State = game::CarBody::enum_CarBodyState;

constexpr float kFrame = 0.02f;

// A car body with four wheel children, under a rotated parent so world and local rotations differ.
struct Car {
    // Members are built in declaration order: wheel() needs the engine and the body, so both must
    // stand above the wheels, and the component comes last.
    eng::Engine engine;
    eng::GameObject& rig = engine.scene().createObject("Rig");
    eng::GameObject& body = engine.scene().createObject("CarBody", &rig.transform());
    eng::Transform& frontLeft = wheel("WheelFL");
    eng::Transform& frontRight = wheel("WheelFR");
    eng::Transform& rearLeft = wheel("WheelRL");
    eng::Transform& rearRight = wheel("WheelRR");
    game::CarBody& car = body.addComponent<game::CarBody>();

    Car() {
        rig.transform().setRotation(glm::angleAxis(glm::radians(40.0f), glm::vec3(0, 1, 0)));
        car.m_FrontWhellLeft = &frontLeft;
        car.m_FrontWhellRight = &frontRight;
        car.m_RearWhellLeft = &rearLeft;
        car.m_RearWhellRight = &rearRight;
    }
    eng::Transform& wheel(const char* name) {
        return engine.scene().createObject(name, &body.transform()).transform();
    }
    void frame(float seconds = kFrame) { engine.runFrame(seconds); }
    // Rounds to whole frames: 0.5 s at 0.02 s gives 25. A plain cast would lose a frame whenever
    // the float quotient fell just under a whole number.
    void run(float seconds, float step = kFrame) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds / step)); ++i)
            frame(step);
    }
    double clock() { return engine.time().time(); }
};

// Steering angle of a wheel, read from where its axle (+x) points in the body's frame.
float steerDegrees(const eng::Transform& wheel) {
    // A turn of a degrees about +y takes +x to (cos a, 0, -sin a), hence the minus sign on z: 25
    // degrees puts the axle at about (0.906, 0, -0.423). Spin about the axle itself does not move
    // it, so the reading holds for a rolling wheel too.
    const glm::vec3 axle = wheel.localRotation() * glm::vec3(1, 0, 0);
    return glm::degrees(std::atan2(-axle.z, axle.x));
}

// Spin of an unsteered wheel about its axle, from where its +y points.
float spinDegrees(const eng::Transform& wheel) {
    // A spin of a degrees about +x takes +y to (0, cos a, sin a). The result lies between -180 and
    // 180, so it equals the total spin only while that stays under half a turn.
    const glm::vec3 top = wheel.localRotation() * glm::vec3(0, 1, 0);
    return glm::degrees(std::atan2(top.z, top.y));
}

// A quaternion and its negative are the same rotation, so the sign of the dot product is dropped.
// The tolerance applies to the cosine of half the angle between them: 1e-4 lets through a
// difference of about 1.6 degrees, too coarse for very small turns.
bool sameRotation(const glm::quat& a, const glm::quat& b, float tolerance = 1e-4f) {
    return std::abs(std::abs(glm::dot(a, b)) - 1.0f) < tolerance;
}

struct SpinCase {
    float speed, frontRadius, rearRadius;
    float frontDegPerSec, rearDegPerSec;
};

class WheelSpin : public ::testing::TestWithParam<SpinCase> {};

TEST_P(WheelSpin, DegreesPerSecondFollowSpeedOverCircumference) {
    const SpinCase c = GetParam();
    Car car;
    car.car.f_WheelFrontRadius = c.frontRadius;
    car.car.f_WheelRearRadius = c.rearRadius;
    car.frame(); // takes the circumferences
    car.car.f_CarBodySpeed = c.speed;
    car.frame();
    EXPECT_NEAR(car.car.rotPerSecFront(), c.frontDegPerSec, 0.05f);
    EXPECT_NEAR(car.car.rotPerSecRear(), c.rearDegPerSec, 0.05f);
    // One frame of that spin shows on the rear wheels, and both sides turn alike.
    EXPECT_NEAR(spinDegrees(car.rearLeft), c.rearDegPerSec * kFrame, 0.01f);
    EXPECT_TRUE(sameRotation(car.rearLeft.localRotation(), car.rearRight.localRotation()));
    EXPECT_TRUE(sameRotation(car.frontLeft.localRotation(), car.frontRight.localRotation()));
}

INSTANTIATE_TEST_SUITE_P(CarBody, WheelSpin,
                         ::testing::Values(SpinCase{10.0f, 0.5f, 0.5f, 1145.9156f, 1145.9156f},
                                           SpinCase{10.0f, 0.25f, 1.0f, 2291.831f, 572.9578f},
                                           SpinCase{0.0f, 0.5f, 0.5f, 0.0f, 0.0f}));

TEST(CarBody, WheelsSpinAboutTheAxleThenSteer) {
    Car car;
    car.car.f_TurningStart = 30.0f;
    car.car.f_CarBodySpeed = 0.0f;
    car.frame();
    // A quarter turn of spin, written straight from the speed: 90 degrees in one frame.
    car.car.f_CarBodySpeed = 90.0f / 360.0f * (0.5f * 6.2831855f) / kFrame;
    car.frame();
    const glm::quat front = car.frontLeft.localRotation();
    // Spin about x first, then steer about y: the axle stays level, the tyre's forward points down.
    const glm::vec3 axle = front * glm::vec3(1, 0, 0);
    // The quarter spin takes +z to -y, and a steer about y leaves that direction where it is, so
    // forward.y is -1 whatever the steering angle.
    const glm::vec3 forward = front * glm::vec3(0, 0, 1);
    EXPECT_NEAR(axle.x, std::cos(glm::radians(30.0f)), 1e-3f);
    EXPECT_NEAR(axle.y, 0.0f, 1e-3f);
    EXPECT_NEAR(axle.z, -std::sin(glm::radians(30.0f)), 1e-3f);
    EXPECT_NEAR(forward.y, -1.0f, 1e-3f);
    // The rear wheels never steer.
    EXPECT_NEAR((car.rearLeft.localRotation() * glm::vec3(1, 0, 0)).x, 1.0f, 1e-4f);
}

// Follows the clock through the whole run: a one-second delay at the start angle, a one-second
// turn from -5 to 25 degrees, then flight with the end angle kept.
TEST(CarBody, FrontWheelsTurnOneSecondAfterTheStartAndHoldTheAngleInFlight) {
    Car car;
    car.car.f_TurningStart = -5.0f;
    car.car.f_TurningEnd = 25.0f;
    car.car.f_CarBodySpeed = 8.0f;
    car.run(0.5f); // standing a while first: the delay counts from the start, not from launch
    EXPECT_EQ(car.car.state(), State::CAR_BODY_IDLE);
    EXPECT_NEAR(steerDegrees(car.frontLeft), -5.0f, 1e-3f);

    car.car.SetStart();
    const double start = car.clock();
    // Waiting on the engine clock measures from the very moment of SetStart, and stopping at 0.98
    // leaves the last check of the start state just inside the delay.
    while (car.clock() < start + 0.98)
        car.frame();
    EXPECT_EQ(car.car.state(), State::CAR_BODY_START);
    EXPECT_NEAR(steerDegrees(car.frontLeft), -5.0f, 1e-3f);

    // Halfway through the turn the angle is -5 + 0.5 * 30 = 10. At an average of 30 degrees per
    // second, the tolerance of 2 degrees covers about three frames of timing.
    while (car.clock() < start + 1.5)
        car.frame();
    EXPECT_EQ(car.car.state(), State::CAR_BODY_TURN_WHEEL);
    // About half a second into the one-second turn: near the middle, not at either end.
    EXPECT_NEAR(steerDegrees(car.frontLeft), 10.0f, 2.0f);

    while (car.clock() < start + 1.96)
        car.frame();
    EXPECT_LT(steerDegrees(car.frontLeft), 25.0f - 0.1f) << "the turn takes a full second";
    while (car.clock() < start + 2.1)
        car.frame();
    EXPECT_NEAR(steerDegrees(car.frontLeft), 25.0f, 1e-3f);
    EXPECT_NEAR(steerDegrees(car.frontRight), 25.0f, 1e-3f);

    car.car.SetFly();
    car.run(1.0f);
    EXPECT_EQ(car.car.state(), State::CAR_BODY_FLY);
    EXPECT_NEAR(steerDegrees(car.frontLeft), 25.0f, 1e-3f);
}

// The turn ends at 0.2 + 1 / 4 = 0.45 s, so 0.3 s falls inside it and 0.5 s after it. With a delay
// of one second the wheels would not have moved at either check.
TEST(CarBody, TurnDelayAndSpeedComeFromTheFields) {
    Car car;
    car.car.f_TurningEnd = 40.0f;
    car.car.f_TurningTimeDelay = 0.2f;
    car.car.f_TurningSpeed = 4.0f; // a quarter-second turn
    car.frame();
    car.car.SetStart();
    const double start = car.clock();
    while (car.clock() < start + 0.3)
        car.frame();
    EXPECT_GT(steerDegrees(car.frontLeft), 0.0f);
    while (car.clock() < start + 0.5)
        car.frame();
    EXPECT_NEAR(steerDegrees(car.frontLeft), 40.0f, 1e-3f);
}

// The flight takes 0.5 off the speed each second: after 39.9 s, 20 - 19.95 = 0.05 is left, and by
// 40.2 s the wheels have stopped.
TEST(CarBody, FlightAtSpeedTwentyStopsTheWheelsAfterFortySeconds) {
    Car car;
    car.frame();
    car.car.f_CarBodySpeed = 20.0f;
    car.frame();
    car.car.SetFly();
    const double flight = car.clock();
    while (car.clock() < flight + 39.9)
        car.frame(0.05f);
    EXPECT_TRUE(car.car.b_RotateWheels);
    EXPECT_NEAR(car.car.f_CarBodySpeed, 0.05f, 0.02f);
    const glm::quat spinning = car.rearLeft.localRotation();
    car.frame(0.05f);
    // At a speed of 0.05 or less a frame of 0.05 s turns the wheel by under 0.3 degrees, which
    // sameRotation would take for no change, so the quaternions are compared exactly.
    EXPECT_NE(car.rearLeft.localRotation(), spinning) << "still spinning";

    while (car.clock() < flight + 40.2)
        car.frame(0.05f);
    EXPECT_FALSE(car.car.b_RotateWheels);
    // An exact comparison: the last step has to land on 0 and not run on below it, which would
    // roll the wheels backwards.
    EXPECT_EQ(car.car.f_CarBodySpeed, 0.0f);
    const glm::quat rested = car.rearLeft.localRotation();
    car.car.f_CarBodySpeed = 30.0f; // nobody drives them any more; even a write does not restart them
    car.run(0.5f);
    EXPECT_EQ(car.rearLeft.localRotation(), rested);
}

TEST(CarBody, SpinDownStandsStillWhileTheGameIsPaused) {
    Car car;
    car.frame();
    car.car.f_CarBodySpeed = 5.0f;
    car.car.SetFly();
    // With the time scale at 0 the frames still run but game time does not advance. An unpaused
    // second would take the speed from 5 to 4.5.
    car.engine.time().setTimeScale(0.0f);
    car.run(1.0f);
    EXPECT_EQ(car.car.f_CarBodySpeed, 5.0f);
    EXPECT_TRUE(car.car.b_RotateWheels);
}

// NaN fails every ordered comparison, so a check written as radius <= 0 would let it through; the
// case holds the refusal to accepting only radii that are above 0.
struct BadRadius {
    const char* name;
    float front, rear;
};

class RefusedRadius : public ::testing::TestWithParam<BadRadius> {};

TEST_P(RefusedRadius, IsLoggedAndTheWheelsAreLeftAlone) {
    const BadRadius c = GetParam();
    // The capture has to exist before the first frame, because the radii are checked and the
    // message is logged there.
    eng::log::Capture log;
    Car car;
    car.car.f_WheelFrontRadius = c.front;
    car.car.f_WheelRearRadius = c.rear;
    car.frame();
    EXPECT_TRUE(log.contains("CarBody on 'CarBody': wheel radius must be above 0")) << c.name;
    EXPECT_FALSE(car.car.wheelsUsable());

    car.car.f_CarBodySpeed = 12.0f;
    car.car.SetStart();
    car.run(0.5f);
    // One bad radius stops all four wheels: in the negative rear case the front radius of 0.5 is
    // usable, yet the front wheels must stay at identity as well.
    for (eng::Transform* wheel : {&car.frontLeft, &car.frontRight, &car.rearLeft, &car.rearRight})
        EXPECT_EQ(wheel->localRotation(), glm::quat(1, 0, 0, 0)) << c.name;
    EXPECT_EQ(car.car.state(), State::CAR_BODY_START) << "the rest of the body still follows the run";
}

// GoogleTest allows only letters, digits and underscores in the name of a parameterised case, so
// the readable names with spaces go through caseName.
INSTANTIATE_TEST_SUITE_P(
    CarBody, RefusedRadius,
    ::testing::Values(BadRadius{"zero front", 0.0f, 0.5f}, BadRadius{"negative rear", 0.5f, -0.3f},
                      BadRadius{"not a number", std::numeric_limits<float>::quiet_NaN(), 0.5f}),
    [](const auto& info) { return test::caseName(info.param.name); });

// The counterpart to the refused radii: a body that always logged or always refused would pass
// that test but fail here.
TEST(CarBody, GoodRadiiLogNothing) {
    eng::log::Capture log;
    Car car;
    car.frame();
    EXPECT_FALSE(log.contains("wheel radius"));
    EXPECT_TRUE(car.car.wheelsUsable());
}

// An empty slot must not stop the loop for the wheels that are set. In 0.1 s at speed 10 a wheel
// turns at most about 115 degrees, less than a full turn, so a spinning wheel cannot look
// unturned.
TEST(CarBody, MissingWheelsAreSkipped) {
    Car car;
    car.car.m_FrontWhellRight = nullptr;
    car.car.m_RearWhellLeft = nullptr;
    car.car.f_CarBodySpeed = 10.0f;
    car.run(0.1f);
    EXPECT_NE(car.frontLeft.localRotation(), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(car.frontRight.localRotation(), glm::quat(1, 0, 0, 0));
}

// The rig is turned by 40 degrees, so writing the result as a local rotation would swing the
// forward vector sideways. The zero velocity comes after a climb to show that it resets the
// rotation and does not merely keep the last one.
TEST(CarBody, SetOrientationTurnsTheWorldRotationAndAZeroVelocityLevelsIt) {
    Car car;
    car.frame();
    car.car.SetOrientation({0.0f, 3.0f, 3.0f}); // climbing at 45 degrees
    const glm::vec3 forward = car.body.transform().forward();
    EXPECT_NEAR(forward.y, std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(forward.z, std::sqrt(0.5f), 1e-4f);

    car.car.SetOrientation({0.0f, 0.0f, 0.0f});
    EXPECT_TRUE(sameRotation(car.body.transform().rotation(), glm::quat(1, 0, 0, 0)))
        << "world identity, even under the rotated rig";
}

TEST(CarBody, SetRotatinToBlendsFromTheRotationHeldBeforeTheFirstFrame) {
    Car car;
    const glm::quat start = glm::angleAxis(glm::radians(10.0f), glm::vec3(1, 0, 0));
    // Set after the component is added but before the first frame, so the blend's start has to be
    // read when the frame runs and not at construction.
    car.body.transform().setRotation(start);
    car.frame();
    car.car.SetOrientation({1.0f, 0.0f, 0.0f}); // later turns do not move the blend's start
    const glm::quat to = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));

    struct Step {
        float ratio;
        glm::quat expected;
    };
    // For two unit quaternions with a positive dot product, the normalised sum is the exact
    // midpoint of the arc between them. Here the dot is cos 5 * cos 45, about 0.70. Ratios outside
    // 0 to 1 are expected to clamp to the nearer end.
    const glm::quat half = glm::normalize(start + to);
    for (const Step& s :
         {Step{-1.0f, start}, Step{0.0f, start}, Step{0.5f, half}, Step{1.0f, to}, Step{3.0f, to}}) {
        car.car.SetRotatinTo(to, s.ratio);
        EXPECT_TRUE(sameRotation(car.body.transform().rotation(), s.expected)) << "ratio " << s.ratio;
    }
}

} // namespace
