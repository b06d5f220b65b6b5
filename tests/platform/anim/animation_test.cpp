// Clip animation: sampling keys, wrap modes, speed, cross-fades, child paths, stopping, and a
// component removed while another still holds it.
#include "platform/anim/animation.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "support/allocation_counter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using eng::AnimationClip;
using eng::WrapMode;

// x runs from 0 to 1 over one second.
std::shared_ptr<AnimationClip> ramp(const std::string& name, WrapMode wrap, const std::string& path = "") {
    // The default empty path addresses the object that carries the Animation; any other path names
    // a descendant. With a one-second length, time and normalised time are the same number, and x
    // equals both until the clip ends.
    auto clip = std::make_shared<AnimationClip>(name, wrap);
    clip->position(path, 0.0f, {0.0f, 0.0f, 0.0f}).position(path, 1.0f, {1.0f, 0.0f, 0.0f});
    return clip;
}

// Holds x at `x` (two keys, one second).
std::shared_ptr<AnimationClip> hold(const std::string& name, float x) {
    // Two equal keys rather than one give the clip a length of one second to loop over, while
    // every sample of it is still `x`. A blend of such clips therefore shows the weights alone,
    // whatever time each clip has reached.
    auto clip = std::make_shared<AnimationClip>(name, WrapMode::Loop);
    clip->position("", 0.0f, {x, 0.0f, 0.0f}).position("", 1.0f, {x, 0.0f, 0.0f});
    return clip;
}

// Member order matters: figure is created in the engine's scene and anim is added to figure, so
// each initialiser uses the member declared above it. Tests either step anim directly with advance
// or run whole frames through the engine.
struct AnimScene {
    eng::Engine engine;
    eng::GameObject& figure = engine.scene().createObject("figure");
    eng::Animation& anim = figure.addComponent<eng::Animation>();
    float x() const { return figure.transform().localPosition().x; }
};

// Keys go in at 2, 0 and 1 seconds and have to come out sorted by time. Between keys the value is
// linear: at 1.25 s it is a quarter of the way from 1 to 4, which is 1.75. Before the first key
// and after the last, the end value holds.
TEST(AnimationClip, SamplesBetweenKeysAndHoldsOutsideThem) {
    AnimationClip clip("c");
    clip.position("", 2.0f, {4.0f, 0.0f, 0.0f}).position("", 0.0f, {0.0f, 0.0f, 0.0f}); // any order
    clip.position("", 1.0f, {1.0f, 0.0f, 0.0f});
    // A reference into the clip's own curve, last used before the "arm" keys below add another
    // curve to the same clip.
    const auto& keys = clip.curves()[0].position;
    struct Row {
        float t, x;
    };
    for (Row r : {Row{-1.0f, 0.0f}, Row{0.0f, 0.0f}, Row{0.5f, 0.5f}, Row{1.0f, 1.0f}, Row{1.25f, 1.75f},
                  Row{2.0f, 4.0f}, Row{9.0f, 4.0f}})
        EXPECT_FLOAT_EQ(AnimationClip::sample(keys, r.t).x, r.x) << "at " << r.t;
    EXPECT_FLOAT_EQ(clip.length(), 2.0f);

    // Keys for a new path open a second curve, hence index 1 below. Half way through a 90 degree
    // turn the angle should be 45 degrees.
    clip.rotation("arm", 0.0f, glm::quat(1, 0, 0, 0));
    clip.rotation("arm", 1.0f, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    const glm::quat half = AnimationClip::sample(clip.curves()[1].rotation, 0.5f);
    EXPECT_NEAR(glm::degrees(glm::angle(half)), 45.0f, 1e-3f) << "rotations turn at an even rate";
}

// The remembered key is only where the search starts: played forward, backward, jumping about and
// past either end, the answer is the one a fresh search gives.
TEST(AnimationClip, SamplingFromTheLastKeyFoundGivesWhatAFreshSearchGives) {
    AnimationClip clip("c");
    // Seven keys at 0, 0.6, 1.0, 1.6, 2.0, 2.6 and 3.0 s, so the gaps alternate between 0.6 and
    // 0.4 and an index cannot be had by dividing the time.
    for (int k = 0; k <= 6; ++k) {
        const float t = 0.5f * static_cast<float>(k) + (k % 2 ? 0.1f : 0.0f); // uneven spacing
        // Squares make each segment rise by a different amount (1, 3, 5 and so on), so
        // interpolating in the wrong segment gives a visibly different x.
        clip.position("", t, {static_cast<float>(k * k), 0.0f, 0.0f});
        clip.rotation("", t, glm::angleAxis(glm::radians(40.0f * static_cast<float>(k)), glm::vec3(0, 1, 0)));
    }
    const auto& curve = clip.curves()[0];
    struct Walk {
        const char* name;
        std::vector<float> times;
    };
    // Several times fall exactly on keys (0.6, 1.0, 1.6, 3.0), where two neighbouring segments
    // meet, and 1.6 is asked for twice running to cover a hint that is already right.
    const std::vector<Walk> walks{
        {"forward in small steps", {0.0f, 0.05f, 0.3f, 0.55f, 0.6f, 0.61f, 1.0f, 1.6f, 2.2f, 3.0f}},
        {"backward", {3.2f, 2.9f, 2.4f, 1.5f, 0.7f, 0.2f, 0.0f}},
        {"jumping and past the ends", {2.7f, 0.1f, 9.0f, -1.0f, 1.6f, 1.6f, 3.0f, 0.0f, 1.05f}},
    };
    for (const Walk& w : walks) {
        SCOPED_TRACE(w.name);
        // Each walk starts with fresh hints and then passes the same ones to every sample, so each
        // lookup begins from where the previous one ended. Position and rotation keep separate
        // hints, of different types.
        std::size_t positionHint = 0;
        eng::RotationHint rotationHint;
        for (float t : w.times) {
            // Compared exactly, with no tolerance: the hinted and the fresh search must pick the
            // same keys and do the same arithmetic.
            EXPECT_EQ(AnimationClip::sample(curve.position, t, positionHint),
                      AnimationClip::sample(curve.position, t))
                << "at " << t;
            EXPECT_EQ(AnimationClip::sample(curve.rotation, t, rotationHint),
                      AnimationClip::sample(curve.rotation, t))
                << "at " << t;
        }
    }
    std::size_t wild = 1000; // a hint from elsewhere is searched past, not trusted
    // Only indices 0 to 6 exist, so 1000 must not be used to read a key. The right segment runs
    // from 1.0 to 1.6 s, with x going from 4 to 9.
    EXPECT_EQ(AnimationClip::sample(curve.position, 1.2f, wild), AnimationClip::sample(curve.position, 1.2f));
}

// The turn between two keys is worked out once per pair of keys; what comes out is still glm's
// spherical interpolation to the last bit (the driver's pose feeds the rag-doll, whose runs must not
// change), the short way round and for keys almost alike as well.
TEST(AnimationClip, RotationsFollowTheSphericalInterpolationBetweenEachPairOfKeys) {
    const glm::vec3 up(0, 1, 0);
    struct Pair {
        const char* name;
        glm::quat from, to;
    };
    // A negated quaternion is the same rotation, but its dot product with the other key is
    // negative, so slerp has to flip a sign to turn 70 degrees and not 290. Keys 2e-4 radians
    // apart have a dot product that float can hardly tell from 1; there glm mixes linearly,
    // because the sine it would divide by is almost zero.
    const std::vector<Pair> pairs{
        {"a wide turn", glm::quat(1, 0, 0, 0), glm::angleAxis(glm::radians(150.0f), up)},
        {"the short way round", glm::quat(1, 0, 0, 0), -glm::angleAxis(glm::radians(70.0f), up)},
        {"keys almost alike", glm::angleAxis(0.3f, up), glm::angleAxis(0.3f + 2e-4f, up)},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.name);
        AnimationClip clip("c");
        // The third key returns to the first value, which gives two pairs of keys to move between.
        clip.rotation("", 0.0f, p.from).rotation("", 1.0f, p.to).rotation("", 2.0f, p.from);
        const auto& keys = clip.curves()[0].rotation;
        eng::RotationHint hint;
        // The last time goes back from the second pair to the first, so a turn remembered for the
        // second pair must not be reused there.
        for (float t : {0.1f, 0.35f, 0.8f, 1.2f, 1.9f, 0.5f}) {
            // The expected value is built from the keys as the clip stores them, not from p.from
            // and p.to, so anything done to a quaternion on entry cannot upset the exact
            // comparison. Keys one second apart make t, or t - 1, the blend fraction itself.
            const glm::quat expected = t <= 1.0f ? glm::slerp(keys[0].value, keys[1].value, t)
                                                 : glm::slerp(keys[1].value, keys[2].value, t - 1.0f);
            const glm::quat got = AnimationClip::sample(keys, t, hint);
            EXPECT_EQ(got, expected) << "at " << t;
        }
    }
}

TEST(AnimationClip, RefusesBadKeysWithALogLine) {
    eng::log::Capture log;
    AnimationClip clip("c");
    // One refusal each for a negative time, a NaN time and a NaN value. The all-zero quaternion
    // below is the fourth, as it has no length to normalise by.
    clip.position("", -1.0f, {1, 0, 0}).position("", NAN, {1, 0, 0}).position("", 1.0f, {NAN, 0, 0});
    clip.rotation("", 1.0f, glm::quat(0, 0, 0, 0));
    // Either outcome is accepted: no curve was made for the path, or one was made and left without
    // position keys.
    EXPECT_TRUE(clip.curves().empty() || clip.curves()[0].position.empty());
    EXPECT_EQ(log.count("refused"), 4u);
    EXPECT_FLOAT_EQ(clip.length(), 0.0f);
}

// One row per wrap mode, all read at the same moment, a quarter of a second past the end of a
// one-second ramp.
struct WrapCase {
    const char* name;
    WrapMode wrap;
    float x;          // pose at 1.25 s
    bool playing;     // still playing then
    float normalized; // normalised time then
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// WrapCase. Without it a failure would print the parameter as raw bytes.
void PrintTo(const WrapCase& c, std::ostream* os) {
    *os << c.name;
}

class WrapModes : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapModes, PoseAndTimePastTheEnd) {
    AnimScene s;
    s.anim.addClip(ramp("run", GetParam().wrap));
    ASSERT_TRUE(s.anim.play("run"));
    // Five steps of 0.25 make exactly 1.25 s. Loop wraps that to 0.25, PingPong is on its way back
    // at 2 - 1.25 = 0.75, and ClampForever stays at 1. For these three the normalised time runs on
    // to 1.25 unwrapped; only Once goes back to 0, though its pose stays on the last frame.
    for (int i = 0; i < 5; ++i)
        s.anim.advance(0.25f);
    EXPECT_NEAR(s.x(), GetParam().x, 1e-5f);
    EXPECT_EQ(s.anim.isPlaying("run"), GetParam().playing);
    EXPECT_NEAR(s.anim.state("run")->normalizedTime(), GetParam().normalized, 1e-5f);
}

// The lambda turns each row's name into the test's suffix, so names must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Anim, WrapModes,
    ::testing::Values(WrapCase{"OnceStopsOnItsLastFrameAndRewinds", WrapMode::Once, 1.0f, false, 0.0f},
                      WrapCase{"Loop", WrapMode::Loop, 0.25f, true, 1.25f},
                      WrapCase{"PingPong", WrapMode::PingPong, 0.75f, true, 1.25f},
                      WrapCase{"ClampForever", WrapMode::ClampForever, 1.0f, true, 1.25f}),
    [](const auto& info) { return std::string(info.param.name); });

// At speed 2, an advance of 0.2 s moves the clip by 0.4 s. Setting the normalised time replaces
// the clock's value outright, and a NaN speed is ignored, leaving the earlier 2 in force.
TEST(Animation, SpeedScalesTimeAndNormalisedTimeCanBeSet) {
    AnimScene s;
    s.anim.addClip(ramp("run", WrapMode::ClampForever));
    s.anim.play("run");
    s.anim.state("run")->setSpeed(2.0f);
    s.anim.advance(0.2f);
    EXPECT_FLOAT_EQ(s.anim.state("run")->normalizedTime(), 0.4f);
    EXPECT_NEAR(s.x(), 0.4f, 1e-6f);
    s.anim.state("run")->setNormalizedTime(0.95f);
    EXPECT_FLOAT_EQ(s.anim.state("run")->normalizedTime(), 0.95f);
    s.anim.state("run")->setSpeed(NAN);
    EXPECT_FLOAT_EQ(s.anim.state("run")->speed(), 2.0f);
}

TEST(Animation, CrossFadeBlendsThenStopsTheOldClipAndStartsTheNewOneFromItsBeginning) {
    AnimScene s;
    s.anim.addClip(hold("idle", 0.0f));
    s.anim.addClip(hold("wave", 10.0f));
    s.anim.play("wave");
    s.anim.advance(0.6f); // wave's clock runs on while it plays
    // play switches at once: wave stops here with no fade, which is what lets the later crossFade
    // count as starting a stopped clip.
    s.anim.play("idle");
    EXPECT_FALSE(s.anim.isPlaying("wave"));
    s.anim.advance(0.1f);
    EXPECT_NEAR(s.x(), 0.0f, 1e-5f);

    // The fade takes one second, so after 0.5 s each clip weighs a half and x is 0.5 * 0 + 0.5 *
    // 10 = 5. After the full second wave has all the weight and idle is stopped.
    ASSERT_TRUE(s.anim.crossFade("wave", 1.0f));
    EXPECT_FLOAT_EQ(s.anim.state("wave")->time(), 0.0f) << "a clip faded in while stopped starts over";
    s.anim.advance(0.5f);
    EXPECT_NEAR(s.x(), 5.0f, 1e-3f) << "half way through the fade, half of each";
    EXPECT_TRUE(s.anim.isPlaying("idle"));
    s.anim.advance(0.5f);
    EXPECT_NEAR(s.x(), 10.0f, 1e-3f);
    EXPECT_FALSE(s.anim.isPlaying("idle")) << "faded out, stopped";
    EXPECT_FLOAT_EQ(s.anim.state("wave")->weight(), 1.0f);

    const float t = s.anim.state("wave")->time();
    s.anim.crossFade("wave", 0.3f);
    EXPECT_FLOAT_EQ(s.anim.state("wave")->time(), t)
        << "fading to the clip already playing does not rewind it";
}

TEST(Animation, CrossFadeInterruptedByAnotherKeepsTheBlendWhole) {
    AnimScene s;
    s.anim.addClip(hold("a", 0.0f));
    s.anim.addClip(hold("b", 10.0f));
    s.anim.addClip(hold("c", 20.0f));
    s.anim.play("a");
    s.anim.crossFade("b", 1.0f);
    s.anim.advance(0.5f);
    // At this point a and b weigh a half each. Both now fade out while c fades in, all at one unit
    // of weight per second.
    s.anim.crossFade("c", 1.0f);
    s.anim.advance(0.25f);
    // Weights a 0.25, b 0.25, c 0.25: an even mix of the three, not three quarters of it.
    EXPECT_NEAR(s.x(), 10.0f, 1e-3f);
    s.anim.advance(1.0f);
    EXPECT_NEAR(s.x(), 20.0f, 1e-3f);
    EXPECT_FALSE(s.anim.isPlaying("a"));
    EXPECT_FALSE(s.anim.isPlaying("b"));
}

TEST(Animation, ChildPathsAnimateDescendantsAndAMissingChildIsReportedOnce) {
    AnimScene s;
    eng::GameObject& arm = s.engine.scene().createObject("arm", &s.figure.transform());
    eng::GameObject& hand = s.engine.scene().createObject("hand", &arm.transform());
    // Path parts are separated by slashes and start below the figure, so "arm/hand" is the hand
    // created under the arm. One clip can drive several descendants, each through its own curve.
    auto clip = ramp("reach", WrapMode::ClampForever, "arm/hand");
    clip->scale("arm", 0.0f, glm::vec3(1.0f)).scale("arm", 1.0f, glm::vec3(2.0f));
    clip->position("arm/gone", 0.0f, glm::vec3(1.0f));
    s.anim.addClip(clip);
    // The capture is in place before play, so the message is counted whether it comes when the
    // clip starts or when it is first posed.
    eng::log::Capture log;
    s.anim.play("reach");
    // Two advances, because the second would log the missing child again if the failed lookup were
    // repeated. The curves that do resolve must go on working beside it.
    s.anim.advance(0.5f);
    s.anim.advance(0.5f);
    EXPECT_NEAR(hand.transform().localPosition().x, 1.0f, 1e-5f);
    EXPECT_NEAR(arm.transform().localScale().y, 2.0f, 1e-5f);
    EXPECT_EQ(s.figure.transform().localPosition(), glm::vec3(0.0f)) << "no curve for the figure itself";
    EXPECT_EQ(log.count("no child 'arm/gone'"), 1u);
}

TEST(Animation, StopHaltsEveryClipAndLeavesThePose) {
    AnimScene s;
    s.anim.addClip(ramp("a", WrapMode::Loop));
    s.anim.addClip(hold("b", 3.0f));
    s.anim.play("a");
    s.anim.crossFade("b", 1.0f);
    s.anim.advance(0.5f);
    // Half way through the fade this is 0.5 * 0.5 + 0.5 * 3 = 1.75. stop rewinds the clips' clocks
    // but does not touch the transform, and a further advance with nothing playing writes nothing.
    const float posed = s.x();
    s.anim.stop();
    EXPECT_FALSE(s.anim.isPlaying());
    EXPECT_FLOAT_EQ(s.anim.state("a")->time(), 0.0f);
    s.anim.advance(0.5f);
    EXPECT_FLOAT_EQ(s.x(), posed);
}

TEST(Animation, UnknownClipIsRefusedWithALogLine) {
    AnimScene s;
    eng::log::Capture log;
    // Both entry points return false and log once each, hence two lines. Callers can rely on the
    // return value and need not look the clip up first.
    EXPECT_FALSE(s.anim.play("nope"));
    EXPECT_FALSE(s.anim.crossFade("nope", 0.2f));
    EXPECT_EQ(log.count("no clip named 'nope'"), 2u);
}

TEST(Animation, DefaultClipPlaysByItselfOnTheFrameClock) {
    AnimScene s;
    s.anim.addClip(ramp("idle", WrapMode::Loop));
    s.anim.setDefaultClip("idle");
    // Nothing here calls play or advance: the frame update starts the default clip and moves it.
    // The time reaches 0.2 after two frames of 0.1, so the first frame counts in full.
    s.engine.runFrame(0.1);
    s.engine.runFrame(0.1);
    EXPECT_TRUE(s.anim.isPlaying("idle"));
    EXPECT_NEAR(s.anim.state("idle")->time(), 0.2f, 1e-6f);
    s.engine.time().setTimeScale(0.0f);
    s.engine.runFrame(0.1);
    EXPECT_NEAR(s.anim.state("idle")->time(), 0.2f, 1e-6f) << "a paused game holds the pose";
}

// What the driver figure does: keep the animation through a handle, remove it when done, and ask
// it again later.
struct Holder : eng::Component {
    // Resolved afresh on each use; a raw pointer kept here would dangle once the scene drops the
    // component.
    eng::Handle<eng::Animation> anim;
    // Goes up only when the handle still resolves, which tells a refused call apart from one that
    // was never made.
    int calls = 0;
    bool lastAnswer = false;
    void ask() {
        if (eng::Animation* a = anim.get()) {
            ++calls;
            lastAnswer = a->crossFade("idle", 0.35f);
        }
    }
};

TEST(Animation, RemovedWhileHeldByAHandle) {
    AnimScene s;
    s.anim.addClip(ramp("idle", WrapMode::Loop));
    Holder& holder = s.figure.addComponent<Holder>();
    holder.anim = &s.anim;
    s.engine.runFrame(0.02);
    // Removal is not immediate. Until the next frame has run, the handle still yields the
    // component, so ask reaches it and gets false from crossFade.
    s.engine.scene().destroy(s.anim);
    holder.ask(); // same frame: the component is on its way out and refuses
    EXPECT_EQ(holder.calls, 1);
    EXPECT_FALSE(holder.lastAnswer);
    s.engine.runFrame(0.02);
    EXPECT_FALSE(holder.anim) << "the handle goes stale instead of dangling";
    EXPECT_EQ(s.figure.getComponent<eng::Animation>(), nullptr);
    holder.ask(); // a second run-up start: nothing to call, nothing breaks
    EXPECT_EQ(holder.calls, 1);
    s.engine.runFrame(0.02);
}

// A joint whose clip holds it still is not written again (a write marks its limb for new matrices),
// one the clip moves is; and a joint moved by something else is put back on the next frame.
TEST(Animation, AJointHeldStillIsNotRewrittenButOneMovedElsewhereIsPutBack) {
    AnimScene s;
    eng::GameObject& still = s.engine.scene().createObject("still", &s.figure.transform());
    eng::GameObject& moving = s.engine.scene().createObject("moving", &s.figure.transform());
    auto clip = std::make_shared<AnimationClip>("idle", WrapMode::Loop);
    // The still joint's rest is not the identity, so the clip has to write it at least once before
    // there is nothing left to change.
    const glm::quat rest = glm::angleAxis(0.3f, glm::vec3(0, 0, 1));
    clip->rotation("still", 0.0f, rest).rotation("still", 2.0f, rest);
    clip->rotation("moving", 0.0f, glm::quat(1, 0, 0, 0))
        .rotation("moving", 2.0f, glm::angleAxis(1.0f, glm::vec3(0, 1, 0)));
    s.anim.addClip(clip);
    s.anim.play("idle");
    s.anim.advance(0.1f);
    // Counts are taken after a first advance, which has already brought both joints into the
    // clip's pose.
    const std::uint64_t stillChanges = still.transform().changeCount();
    const std::uint64_t movingChanges = moving.transform().changeCount();
    // Eleven advances come to 1.1 s of a 2 s clip, so the moving joint has a new rotation each
    // time and no wrap occurs. Its count must rise by exactly ten: one write per advance.
    for (int i = 0; i < 10; ++i)
        s.anim.advance(0.1f);
    EXPECT_EQ(still.transform().changeCount(), stillChanges);
    EXPECT_EQ(moving.transform().changeCount(), movingChanges + 10);
    EXPECT_NEAR(glm::angle(still.transform().localRotation() * glm::inverse(rest)), 0.0f, 1e-5f);

    // Something else overwrites the joint while the clip's own value stays the same. Comparing
    // only with the last value sampled would miss this, so the skip has to take the transform's
    // present rotation into account.
    still.transform().setLocalRotation(glm::quat(1, 0, 0, 0));
    s.anim.advance(0.1f);
    EXPECT_NEAR(glm::angle(still.transform().localRotation() * glm::inverse(rest)), 0.0f, 1e-5f);
}

// Two clips blending, then the one left alone: the pose follows the blend and then that clip's keys,
// with no jump where the blend ends.
TEST(Animation, TheBlendHandsOverToTheClipLeftAloneWithoutAJump) {
    AnimScene s;
    s.anim.addClip(hold("low", 0.0f));
    s.anim.addClip(hold("high", 2.0f));
    s.anim.play("low");
    s.anim.advance(0.1f);
    // With steps of 0.1 s in a 0.5 s fade, x goes 0.4, 0.8, 1.2, 1.6, 2.0 and then stays at 2.
    // Eight steps therefore cover the end of the fade and three advances of "high" on its own.
    s.anim.crossFade("high", 0.5f);
    std::vector<float> xs;
    for (int i = 0; i < 8; ++i) {
        s.anim.advance(0.1f);
        xs.push_back(s.x());
    }
    EXPECT_NEAR(xs[0], 2.0f * 0.2f, 1e-4f) << "a fifth of the way in";
    // x may never fall from one step to the next; the small margin only absorbs rounding.
    for (std::size_t i = 1; i < xs.size(); ++i)
        EXPECT_GE(xs[i], xs[i - 1] - 1e-6f);
    EXPECT_FALSE(s.anim.isPlaying("low"));
    EXPECT_FLOAT_EQ(xs.back(), 2.0f);
}

// Posing on one advance in four: the clock runs on every advance, the pose only catches up with it
// on every fourth; a clip played once still shows its last frame however the advances fall.
TEST(Animation, APoseIntervalThinsThePosingButNotTheClock) {
    AnimScene s;
    s.anim.addClip(ramp("walk", WrapMode::Loop));
    s.anim.play("walk");
    s.anim.setPoseInterval(4);
    std::vector<float> xs;
    for (int i = 0; i < 8; ++i) {
        s.anim.advance(0.1f);
        xs.push_back(s.x());
    }
    EXPECT_NEAR(s.anim.state("walk")->normalizedTime(), 0.8f, 1e-5f);
    // The fourth advance poses at 0.4 and the eighth at 0.8, each time from the full clock rather
    // than from a quarter of the elapsed time.
    const std::vector<float> posed{0.0f, 0.0f, 0.0f, 0.4f, 0.4f, 0.4f, 0.4f, 0.8f};
    for (std::size_t i = 0; i < xs.size(); ++i)
        EXPECT_NEAR(xs[i], posed[i], 1e-5f) << "after advance " << i + 1;
    s.anim.setPoseInterval(1);
    s.anim.advance(0.1f);
    EXPECT_NEAR(s.x(), 0.9f, 1e-5f) << "every advance again";

    AnimScene once;
    once.anim.addClip(ramp("jump", WrapMode::Once));
    once.anim.play("jump");
    // With an interval of ten, neither of the two advances below is due to pose. The second passes
    // the end of the clip, and that alone forces the last frame out before it stops.
    once.anim.setPoseInterval(10);
    once.anim.advance(0.5f);
    EXPECT_FLOAT_EQ(once.x(), 0.0f);
    once.anim.advance(0.6f);
    EXPECT_FLOAT_EQ(once.x(), 1.0f) << "its last frame";
    EXPECT_FALSE(once.anim.isPlaying());
}

TEST(Animation, SteadyPlaybackDoesNotAllocate) {
    AnimScene s;
    eng::GameObject& arm = s.engine.scene().createObject("arm", &s.figure.transform());
    (void)arm;
    // Between them the two clips use a child's position, the figure's rotation and the figure's
    // position, so the blends cover curves that only one of the clips has.
    auto clip = ramp("walk", WrapMode::Loop, "arm");
    clip->rotation("", 0.0f, glm::quat(1, 0, 0, 0))
        .rotation("", 1.0f, glm::angleAxis(1.0f, glm::vec3(0, 1, 0)));
    s.anim.addClip(clip);
    s.anim.addClip(hold("idle", 2.0f));
    s.anim.play("walk");
    // Whatever is set up on the first pose happens here, before counting starts.
    s.anim.advance(0.1f);
    long allocations = 0;
    {
        test::AllocationCounter counter;
        for (int i = 0; i < 100; ++i) {
            // A fade starts every 20 advances, that is every 0.4 s, going to idle at 0, 40 and 80
            // and back to walk at 20 and 60. Each lasts 0.2 s, so blending and playing alone are
            // both counted.
            if (i % 20 == 0)
                s.anim.crossFade(i % 40 == 0 ? "idle" : "walk", 0.2f);
            s.anim.advance(0.02f);
        }
        // Read while the counter is still in scope and checked after it has gone, so the
        // assertion's own work stays outside the count.
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
}

} // namespace
