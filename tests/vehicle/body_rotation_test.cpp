// The body turns: look rotation along a velocity (level, finite, also for vertical and empty
// vectors), the clamped short-way blend, and the Euler order.
#include "support/case_name.h"
#include "vehicle/body_rotation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The direction may have any length, since only where it points matters; forward is the unit
// vector that the rotated z axis should match.
struct LookCase {
    const char* name;
    glm::vec3 direction;
    glm::vec3 forward; // expected, normalised
};

class Look : public ::testing::TestWithParam<LookCase> {};

TEST_P(Look, ForwardRunsAlongTheVelocityWithoutRoll) {
    const LookCase c = GetParam();
    const glm::quat q = game::LookRotation(c.direction);
    // Checked first and fatally, because a component that is not finite would make the comparisons
    // below meaningless.
    ASSERT_TRUE(std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z))
        << c.name;
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f) << c.name;
    const glm::vec3 forward = q * glm::vec3(0, 0, 1);
    EXPECT_NEAR(glm::distance(forward, c.forward), 0.0f, 1e-4f) << c.name;
    // No roll: the right axis stays level, the up axis never points below the horizon.
    const glm::vec3 right = q * glm::vec3(1, 0, 0);
    EXPECT_NEAR(right.y, 0.0f, 1e-4f) << c.name;
    // For straight up and straight down the up axis lies level, so its height is about 0 and
    // rounding may take it slightly below; hence the small negative bound.
    EXPECT_GE((q * glm::vec3(0, 1, 0)).y, -1e-4f) << c.name;
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Expected vectors are the direction divided by its length: {1, -2, 2} has length 3 and gives
// thirds, {0, 1, 1} gives 0.7071 twice. The tiny vector points up, yet it must give the level
// forward axis and not {0, 1, 0}.
INSTANTIATE_TEST_SUITE_P(
    BodyRotation, Look,
    ::testing::Values(LookCase{"zero levels to identity", {0, 0, 0}, {0, 0, 1}},
                      LookCase{"tiny is zero", {0, 1e-9f, 0}, {0, 0, 1}},
                      LookCase{"not a number is ignored", {kNaN, 0, 1}, {0, 0, 1}},
                      LookCase{"infinite is ignored", {0, kInf, 1}, {0, 0, 1}},
                      LookCase{"along the track", {0, 0, 12}, {0, 0, 1}},
                      LookCase{"backwards", {0, 0, -2}, {0, 0, -1}},
                      LookCase{"sideways", {3, 0, 0}, {1, 0, 0}},
                      LookCase{"climbing", {0, 1, 1}, {0, 0.70710678f, 0.70710678f}},
                      LookCase{"falling and drifting", {1, -2, 2}, {1.0f / 3, -2.0f / 3, 2.0f / 3}},
                      LookCase{"straight up", {0, 5, 0}, {0, 1, 0}},
                      LookCase{"straight down", {0, -5, 0}, {0, -1, 0}}),
    [](const auto& info) { return test::caseName(info.param.name); });

TEST(BodyRotation, ZeroAndNonFiniteVectorsGiveExactlyIdentity) {
    // Compared exactly, without a tolerance, so a rotation that is merely close to identity fails.
    for (const glm::vec3& v : {glm::vec3(0), glm::vec3(kNaN, 1, 1)})
        EXPECT_EQ(game::LookRotation(v), glm::quat(1, 0, 0, 0));
}

TEST(BodyRotation, BlendTakesTheShortWayForEitherSignOfTheTarget) {
    const glm::quat from(1, 0, 0, 0);
    const glm::quat to = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    // A quaternion and its negative describe the same rotation, so both targets must give the same
    // halfway turn of 45 degrees.
    for (const glm::quat& target : {to, -to}) {
        const glm::quat half = game::NlerpClamped(from, target, 0.5f);
        EXPECT_NEAR(glm::degrees(glm::angle(half)), 45.0f, 0.01f);
        EXPECT_NEAR(glm::length(half), 1.0f, 1e-5f);
    }
    // Opposite signs of the same rotation: a naive blend would pass through zero halfway.
    const glm::quat same = game::NlerpClamped(to, -to, 0.5f);
    // The absolute value accepts either sign of the result, as both mean the same rotation.
    EXPECT_NEAR(std::abs(glm::dot(same, to)), 1.0f, 1e-5f);
}

TEST(BodyRotation, BlendRatioIsClampedAndANaNRatioKeepsTheStart) {
    const glm::quat from = glm::angleAxis(glm::radians(20.0f), glm::vec3(1, 0, 0));
    const glm::quat to = glm::angleAxis(glm::radians(-60.0f), glm::vec3(0, 0, 1));
    // A ratio of -2 acts as 0 and 7 acts as 1. The dot product of the two ends is positive, about
    // 0.85, so no sign flip is needed and the result can be compared with each end directly.
    EXPECT_NEAR(glm::dot(game::NlerpClamped(from, to, -2.0f), from), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::dot(game::NlerpClamped(from, to, 7.0f), to), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::dot(game::NlerpClamped(from, to, kNaN), from), 1.0f, 1e-5f);
}

TEST(BodyRotation, EulerAnglesTurnAboutZThenXThenY) {
    // Three different angles, so that a wrong order or a swapped axis changes the result. The
    // vector turns 70 degrees about z, then 30 about x, then 50 about y, each about the fixed
    // axes.
    const glm::vec3 degrees(30.0f, 50.0f, 70.0f);
    const glm::quat q = game::EulerZXY(degrees);
    const glm::vec3 v(0.3f, -0.8f, 0.5f);
    glm::vec3 expected = glm::angleAxis(glm::radians(degrees.z), glm::vec3(0, 0, 1)) * v;
    expected = glm::angleAxis(glm::radians(degrees.x), glm::vec3(1, 0, 0)) * expected;
    expected = glm::angleAxis(glm::radians(degrees.y), glm::vec3(0, 1, 0)) * expected;
    // Comparing the turned vector instead of the quaternions avoids any question of sign.
    EXPECT_NEAR(glm::distance(q * v, expected), 0.0f, 1e-5f);
}

} // namespace
