/*
 * Plays tweens on a sprite by running engine frames of known length and reads back the driven
 * property. Adding a tween component starts it, so tests change its settings before the first
 * frame runs, or disable it when they want to start it themselves. A table of curves, styles and
 * delays is sampled at fixed times; the other tests cover direction, callbacks, pausing, time
 * scale and targets, two of them by calling sample() directly.
 */
#include "platform/ui/sprite.h"
#include "platform/ui/tween.h"
#include "support/case_name.h"

#include "ui_fixture.h"

#include <cmath>
#include <vector>

namespace {

using namespace eng::ui;

class TweenTest : public test::UiFixture {
protected:
    Sprite& sprite = add<Sprite>("Sprite");

    TweenAlpha& alphaTween(float duration, float delay = 0.0f, Curve curve = Curve::Linear,
                           TweenStyle style = TweenStyle::Once) {
        auto& t = sprite.gameObject().addComponent<TweenAlpha>();
        t.from = 0.0f;
        t.to = 1.0f;
        t.duration = duration;
        t.delay = delay;
        t.curve = curve;
        t.style = style;
        return t;
    }
};

// Time counts from enabling: every frame after it adds its frame time.
struct TimingCase {
    const char* name;
    Curve curve;
    float duration;
    float delay;
    TweenStyle style;
    // Values spread evenly over the duration and joined by straight lines: {0, 1.2, 1} gives 0.6
    // at a quarter and 1.1 at three quarters.
    std::vector<float> customCurve;
    // (seconds after the start, expected alpha)
    std::vector<std::pair<double, float>> samples;
};

void PrintTo(const TimingCase& c, std::ostream* os) {
    *os << c.name;
}

class TweenTimingTest : public TweenTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(TweenTimingTest, ValueAtSampledTimes) {
    const TimingCase& c = GetParam();
    auto& tween = alphaTween(c.duration, c.delay, c.curve, c.style);
    tween.customCurve = c.customCurve;
    sprite.color.a = -1.0f; // untouched until the tween moves
    double elapsed = 0.0;
    for (const auto& [at, expected] : c.samples) {
        // The small margin absorbs rounding in the summed steps: a sum just short of 0.25 would
        // otherwise cost an extra frame, and 0.01 s moves a one-second linear tween by ten times
        // the tolerance. Sample times must rise, since the clock is not set back.
        while (elapsed + 1e-9 < at) {
            engine.runFrame(0.01);
            elapsed += 0.01;
        }
        EXPECT_NEAR(sprite.color.a, expected, 1e-3) << c.name << " at " << at << " s";
    }
}

// With t as the time divided by the duration, ease in matches t * t (0.8 gives 0.64), ease out 1 -
// (1 - t) * (1 - t) (0.2 gives 0.36), and ease in-out 2 * t * t in its first half (0.5 s of 2 s
// gives 0.125). After 0.6 s of a 0.5 s tween t is 1.2, which a loop turns into 0.2 and a
// ping-pong, on its way back, into 0.8.
INSTANTIATE_TEST_SUITE_P(
    Curves, TweenTimingTest,
    ::testing::Values(
        TimingCase{"linear",
                   Curve::Linear,
                   1.0f,
                   0.0f,
                   TweenStyle::Once,
                   {},
                   {{0.25, 0.25f}, {0.5, 0.5f}, {1.2, 1.0f}}},
        TimingCase{"ease in", Curve::EaseIn, 1.0f, 0.0f, TweenStyle::Once, {}, {{0.5, 0.25f}, {0.8, 0.64f}}},
        TimingCase{
            "ease out", Curve::EaseOut, 1.0f, 0.0f, TweenStyle::Once, {}, {{0.2, 0.36f}, {0.5, 0.75f}}},
        TimingCase{"ease in-out",
                   Curve::EaseInOut,
                   2.0f,
                   0.0f,
                   TweenStyle::Once,
                   {},
                   {{0.5, 0.125f}, {1.0, 0.5f}, {1.5, 0.875f}}},
        TimingCase{"custom overshoot",
                   Curve::Custom,
                   1.0f,
                   0.0f,
                   TweenStyle::Once,
                   {0.0f, 1.2f, 1.0f},
                   {{0.25, 0.6f}, {0.5, 1.2f}, {0.75, 1.1f}, {1.5, 1.0f}}},
        // Nothing moves during the delay: the value stays as it was (-1 here).
        TimingCase{"delayed",
                   Curve::Linear,
                   1.0f,
                   0.5f,
                   TweenStyle::Once,
                   {},
                   {{0.4, -1.0f}, {0.75, 0.25f}, {1.5, 1.0f}}},
        TimingCase{"loop",
                   Curve::Linear,
                   0.5f,
                   0.0f,
                   TweenStyle::Loop,
                   {},
                   {{0.25, 0.5f}, {0.6, 0.2f}, {1.3, 0.6f}}},
        TimingCase{"ping-pong",
                   Curve::Linear,
                   0.5f,
                   0.0f,
                   TweenStyle::PingPong,
                   {},
                   {{0.25, 0.5f}, {0.6, 0.8f}, {0.9, 0.2f}, {1.2, 0.4f}}},
        TimingCase{"zero duration", Curve::Linear, 0.0f, 0.0f, TweenStyle::Once, {}, {{0.01, 1.0f}}}),
    [](const auto& info) { return test::caseName(info.param.name); });

TEST_F(TweenTest, ReverseRunsFromToBackToFrom) {
    auto& t = alphaTween(1.0f);
    // Stops the play that adding the component began, so that the direction can be set and the
    // tween rewound first.
    t.setEnabled(false);
    t.direction = TweenDirection::Reverse;
    t.resetToBeginning();
    EXPECT_FLOAT_EQ(sprite.color.a, 1.0f); // the start of a reverse play is `to`
    t.playReverse();
    frames(25); // 0.5 s
    EXPECT_NEAR(sprite.color.a, 0.5f, 1e-3);
    // 1.1 s in total, past the one-second duration, so the tween has ended and switched itself
    // off.
    frames(30);
    EXPECT_FLOAT_EQ(sprite.color.a, 0.0f);
    EXPECT_FALSE(t.enabled());
}

TEST_F(TweenTest, OnFinishedRunsOnceAfterTheFinalValueAndEachCallbackIsCalled) {
    auto& t = alphaTween(0.1f);
    std::vector<float> seen;
    int second = 0;
    // Records the alpha at the moment of the call: 1 shows that the final value is written before
    // the callbacks run.
    t.onFinished.add([&] { seen.push_back(sprite.color.a); });
    t.onFinished.add([&] { ++second; });
    frames(30);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FLOAT_EQ(seen[0], 1.0f);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(t.enabled());

    // Reset and play again: it finishes once more.
    t.resetToBeginning();
    EXPECT_FLOAT_EQ(sprite.color.a, 0.0f);
    t.playForward();
    frames(30);
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(TweenTest, AFinishedCallbackCanRestartTheTween) {
    auto& t = alphaTween(0.1f);
    int finished = 0;
    // Playing again from inside the callback must survive the finish in progress: if the tween
    // switched itself off after its callbacks, the count would stay at 1.
    t.onFinished.add([&] {
        if (++finished == 1) {
            t.resetToBeginning();
            t.playForward();
        }
    });
    frames(30);
    EXPECT_EQ(finished, 2);
}

TEST_F(TweenTest, LoopingTweensNeverFinish) {
    auto& t = alphaTween(0.1f, 0.0f, Curve::Linear, TweenStyle::Loop);
    int finished = 0;
    t.onFinished.add([&] { ++finished; });
    frames(50);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(t.enabled());
}

TEST_F(TweenTest, DisabledIsPausedAndResumesWhereItStood) {
    auto& t = alphaTween(1.0f);
    frames(20); // 0.4 s
    t.setEnabled(false);
    frames(50);
    EXPECT_NEAR(sprite.color.a, 0.4f, 1e-3);
    // Goes on from 0.4: ten frames add 0.2, and the 50 frames spent disabled count for nothing.
    t.setEnabled(true);
    frames(10);
    EXPECT_NEAR(sprite.color.a, 0.6f, 1e-3);
}

TEST_F(TweenTest, TimeScaleZeroHoldsItUnlessItRunsOnRealTime) {
    auto& scaled = alphaTween(1.0f);
    Sprite& other = add<Sprite>("Other");
    // Duration and curve stay at their defaults, on which the 0.5 after 25 frames depends.
    auto& real = other.gameObject().addComponent<TweenAlpha>();
    real.from = 0.0f;
    real.to = 1.0f;
    real.ignoreTimeScale = true;
    engine.time().setTimeScale(0.0f);
    frames(25);
    // Alpha is 0 and not the sprite's own 1: with no time passing, the tween still writes its
    // start value.
    EXPECT_FLOAT_EQ(sprite.color.a, 0.0f);
    EXPECT_NEAR(other.color.a, 0.5f, 1e-3);
    engine.time().setTimeScale(1.0f);
    frames(25);
    EXPECT_NEAR(sprite.color.a, 0.5f, 1e-3);
    EXPECT_TRUE(scaled.enabled());
}

// Starts the tween from the input phase, as a click would.
struct StartOnInput : eng::EngineSystem {
    eng::ui::Tween* tween = nullptr;
    void onInput(eng::Engine&) override {
        if (tween)
            tween->playForward();
        tween = nullptr;
    }
};

TEST_F(TweenTest, TheFrameInWhichPlayStartsDoesNotMoveIt) {
    auto& t = alphaTween(1.0f);
    t.setEnabled(false);
    t.resetToBeginning();
    StartOnInput input;
    input.tween = &t;
    engine.addSystem(input);
    // Play starts during this frame's input phase; counting the frame would give 0.3 here and 0.55
    // after the next.
    engine.runFrame(0.3);
    EXPECT_FLOAT_EQ(sprite.color.a, 0.0f);
    engine.runFrame(0.25);
    EXPECT_NEAR(sprite.color.a, 0.25f, 1e-4);
    // The system is a local while the engine belongs to the fixture, so it is taken out before it
    // goes out of scope.
    engine.removeSystem(input);
}

TEST_F(TweenTest, EachKindDrivesItsProperty) {
    auto& color = sprite.gameObject().addComponent<TweenColor>();
    color.from = {1, 0, 0, 1};
    color.to = {0, 0, 1, 0.5f};
    auto& scale = sprite.gameObject().addComponent<TweenScale>();
    scale.from = {0, 0};
    scale.to = {2, 4};
    auto& position = sprite.gameObject().addComponent<TweenPosition>();
    position.from = {10, 20};
    position.to = {30, -20};
    // Sampled by hand at the midpoint, so no frame is needed: alpha from 1 to 0.5 gives 0.75, and
    // offset y from 20 to -20 gives 0.
    for (eng::ui::Tween* t : std::vector<eng::ui::Tween*>{&color, &scale, &position})
        t->sample(0.5f);
    EXPECT_EQ(sprite.color, (Color{0.5f, 0, 0.5f, 0.75f}));
    EXPECT_EQ(sprite.scale, (glm::vec2{1, 2}));
    EXPECT_EQ(sprite.offset, (glm::vec2{20, 0}));
}

TEST_F(TweenTest, ATargetOnAnotherObjectIsDrivenAndAGoneTargetIsIgnored) {
    Sprite& far = add<Sprite>("Far");
    auto& t = alphaTween(1.0f);
    t.target = &far;
    t.sample(0.25f);
    EXPECT_FLOAT_EQ(far.color.a, 0.25f);
    EXPECT_FLOAT_EQ(sprite.color.a, 1.0f);
    engine.scene().destroy(far.gameObject());
    // The destroyed sprite leaves as the frame runs; before that the target would still be there.
    frames(1);
    t.sample(0.75f); // must not touch the destroyed widget nor fall back to this object's
    EXPECT_FLOAT_EQ(sprite.color.a, 1.0f);
}

} // namespace
