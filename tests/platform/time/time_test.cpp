/*
 * Checks how frame times become fixed simulation steps and clock readings. Each frame's delta is
 * cleaned, clamped, reduced by a pending hit-stop and scaled; the result feeds the game clock and
 * an accumulator that pays out whole steps of 0.02 s and carries the rest over. The table covers
 * step counts per frame, the later tests the clocks and bad input.
 */
#include "platform/time/time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

struct StepCase {
    const char* name;
    float timeScale;
    std::vector<double> frames;
    std::vector<int> expectedSteps;
    double hitStop = 0.0; // asked for before the first frame
};

class FixedStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(FixedStepTest, StepsPerFrame) {
    const StepCase& c = GetParam();
    eng::Time time;
    time.setTimeScale(c.timeScale);
    // A hit-stop of 0.0 asks for nothing, so cases that leave the field out run without one.
    time.hitStop(c.hitStop);
    std::vector<int> steps;
    for (double d : c.frames)
        steps.push_back(time.beginFrame(d));
    EXPECT_EQ(steps, c.expectedSteps);
    // Whatever the frames were, the remainder must be less than one step and never negative.
    EXPECT_LT(time.accumulator(), eng::Time::kFixedStep);
    EXPECT_GE(time.accumulator(), 0.0);
}

INSTANTIATE_TEST_SUITE_P(
    Accumulator, FixedStepTest,
    ::testing::Values(
        StepCase{"short_frames_add_up", 1.0f, {0.01, 0.01, 0.01, 0.01}, {0, 1, 0, 1}},
        StepCase{"exact_step", 1.0f, {0.02, 0.02}, {1, 1}},
        StepCase{"several_steps_keep_remainder", 1.0f, {0.05, 0.01}, {2, 1}},
        StepCase{"sixty_hz",
                 1.0f,
                 {1.0 / 60, 1.0 / 60, 1.0 / 60, 1.0 / 60, 1.0 / 60, 1.0 / 60},
                 {0, 1, 1, 1, 1, 1}},
        StepCase{"stall_is_clamped", 1.0f, {5.0}, {16}},
        StepCase{"time_scale_zero_halts", 0.0f, {0.1, 0.1}, {0, 0}},
        StepCase{"half_speed", 0.5f, {0.04, 0.04}, {1, 1}},
        StepCase{"bad_deltas_count_as_zero",
                 1.0f,
                 {-1.0, std::numeric_limits<double>::quiet_NaN(), 0.02},
                 {0, 0, 1}},
        StepCase{"hit_stop_waits_whole_frames", 1.0f, {0.025, 0.025, 0.02, 0.02}, {0, 0, 1, 1}, 0.05},
        StepCase{"hit_stop_ends_inside_a_frame", 1.0f, {0.02, 0.02, 0.02, 0.02}, {0, 0, 0, 1}, 0.05},
        StepCase{"hit_stop_at_sixty_hz",
                 1.0f,
                 {1.0 / 60, 1.0 / 60, 1.0 / 60, 1.0 / 60, 1.0 / 60, 1.0 / 60},
                 {0, 0, 0, 0, 1, 1},
                 0.05}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Time, ScaledClockAndDelta) {
    eng::Time time;
    time.beginFrame(0.1);
    time.setTimeScale(0.0f);
    time.beginFrame(0.1);
    EXPECT_FLOAT_EQ(time.deltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(time.unscaledDeltaTime(), 0.1f);
    time.setTimeScale(2.0f);
    time.beginFrame(1.0); // clamped to 0.333, then scaled
    EXPECT_NEAR(time.deltaTime(), 0.666f, 1e-5);
    EXPECT_NEAR(time.time(), 0.1 + 0.666, 1e-9);
    // The real clock is neither clamped nor scaled: 0.1 + 0.1 + 1.0.
    EXPECT_NEAR(time.realTime(), 1.2, 1e-9);
    EXPECT_EQ(time.frameCount(), 3u);
}

// The hit-stop's length is real time: the game clock falls behind the real one by exactly that.
TEST(Time, AHitStopHoldsTheGameClockForItsRealLengthOnly) {
    eng::Time time;
    time.beginFrame(0.02);
    time.hitStop(0.05);
    time.hitStop(0.03); // a shorter one inside it changes nothing
    for (int i = 0; i < 10; ++i)
        time.beginFrame(0.02);
    // The shorter request of 0.03 is not added to the 0.05 already running.
    EXPECT_NEAR(time.realTime() - time.time(), 0.05, 1e-9);
    EXPECT_EQ(time.hitStopLeft(), 0.0);
    EXPECT_EQ(time.fixedStepCount(), 1u + 7u) << "0.2 s less 0.05 held: 7.5 steps, the half kept";

    time.hitStop(std::numeric_limits<double>::infinity());
    time.hitStop(-1.0);
    time.beginFrame(0.02);
    EXPECT_FLOAT_EQ(time.deltaTime(), 0.02f) << "nonsense asks for nothing";
    time.hitStop(60.0);
    EXPECT_LE(time.hitStopLeft(), eng::Time::kMaxFrameDelta) << "never longer than a stall";
}

TEST(Time, RejectsBadTimeScale) {
    eng::Time time;
    // A negative scale becomes 0, a halt, while NaN becomes the normal speed of 1.
    time.setTimeScale(-3.0f);
    EXPECT_EQ(time.timeScale(), 0.0f);
    time.setTimeScale(std::nanf(""));
    EXPECT_EQ(time.timeScale(), 1.0f);
}

} // namespace
