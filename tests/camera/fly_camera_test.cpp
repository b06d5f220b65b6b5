// Display objects animated in place: grow-in, bobbing, spin and the shake.
#include "camera/fly_camera.h"

#include "camera_fixture.h"
#include "platform/log/log.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using game::FlyCamera;

// Runs a FlyCamera on a placed object through simulated frames and reads the outcome back from the
// object's transform. A test calls build first, because the other helpers dereference the object
// and component it creates, then sets the component's public fields and steps frames. The spawn
// position and size are put on the object before the component is added, and the expected bobbing,
// growth and shake are measured against them. The expected numbers rest on a frame of 0.02 s, so
// 50 frames make one second.
class FlyCameraTest : public test::CameraWorld {
protected:
    const glm::vec3 spawn{2.0f, 3.0f, 4.0f};
    const glm::vec3 size{2.0f, 1.0f, 0.5f};
    eng::GameObject* object = nullptr;
    FlyCamera* fly = nullptr;

    FlyCamera& build(bool animate) {
        eng::Scene::BuildBatch batch(engine.scene());
        object = &place("Coin", spawn);
        object->transform().setLocalScale(size);
        fly = &object->addComponent<FlyCamera>();
        fly->b_Animate = animate;
        return *fly;
    }
    glm::vec3 position() const { return object->transform().position(); }
    glm::vec3 scale() const { return object->transform().localScale(); }
    glm::quat rotation() const { return object->transform().localRotation(); }
};

TEST_F(FlyCameraTest, WithoutAnimationTheObjectStaysHiddenAtZeroSize) {
    // Spin and bob both get working values, so an unmoved, unturned object of zero size shows that
    // b_Animate gates all three effects.
    build(false).Spin = {0.0f, 90.0f, 0.0f};
    fly->BobAmp = 1.0f;
    fly->BobRate = 1.0f;
    frames(100);
    test::expectNear(scale(), glm::vec3(0.0f), 0.0f);
    test::expectNear(position(), spawn, 0.0f);
    EXPECT_LT(test::rotationGap(rotation(), glm::quat(1, 0, 0, 0)), 1e-7f);
}

struct GrowCase {
    float duration;
    int frames;
    float share; // of the spawn size reached
};

class FlyCameraGrow : public FlyCameraTest, public ::testing::WithParamInterface<GrowCase> {};

TEST_P(FlyCameraGrow, GrowsTowardTheSpawnSizeWithoutPassingIt) {
    const GrowCase c = GetParam();
    build(true).RespawnScaleUpDuration = c.duration;
    frames(c.frames);
    // With a duration of 1 a frame closes 0.02 of the gap, so two frames reach 1 - 0.98 * 0.98 =
    // 0.0396 of the size. A duration of 0.04 closes half the gap at once; 0.01 gives a ratio of 2,
    // which without the limit would overshoot to twice the size.
    test::expectNear(scale(), size * c.share, 1e-4f);
}

// Each frame covers frame time / duration of what is left; a ratio above 1 is held at 1.
INSTANTIATE_TEST_SUITE_P(Durations, FlyCameraGrow,
                         ::testing::Values(GrowCase{1.0f, 1, 0.02f}, GrowCase{1.0f, 2, 1.0f - 0.98f * 0.98f},
                                           GrowCase{1.0f, 50, 1.0f - std::pow(0.98f, 50.0f)},
                                           GrowCase{0.04f, 1, 0.5f}, GrowCase{0.01f, 1, 1.0f},
                                           GrowCase{0.01f, 30, 1.0f}, GrowCase{1.0f, 2000, 1.0f}));

class FlyCameraBadDuration : public FlyCameraTest, public ::testing::WithParamInterface<float> {};

TEST_P(FlyCameraBadDuration, IsRefusedWithOneLogLineAndNoGrowIn) {
    // Capturing starts before build, so a line logged at any point from creation onwards is
    // counted.
    eng::log::Capture log;
    build(true).RespawnScaleUpDuration = GetParam();
    frames(20);
    test::expectNear(scale(), glm::vec3(0.0f), 0.0f);
    EXPECT_EQ(log.count("RespawnScaleUpDuration"), 1u);
}

// NaN compares false with everything, so a check written as `duration <= 0` would let it through;
// refusing it takes the form `!(duration > 0)`.
INSTANTIATE_TEST_SUITE_P(NotAboveZero, FlyCameraBadDuration, ::testing::Values(0.0f, -1.0f, NAN));

TEST_F(FlyCameraTest, BobsUpAndDownAboutTheSpawnPositionOnTheGameClock) {
    build(true);
    fly->BobAmp = 0.5f;
    fly->BobRate = 0.3f;
    for (int i = 0; i < 40; ++i) {
        frames(1);
        const double t = engine.time().time();
        // The phase is ten times BobRate times the game time less one second. At t = 1 it is 0 and
        // the object stands the full 0.5 above its spawn; a whole bob takes 2 * pi / 3, about 2.1
        // s.
        const float expected = static_cast<float>(std::cos((t - 1.0) * 0.3 * 10.0)) * 0.5f;
        test::expectNear(position(), spawn + glm::vec3(0.0f, expected, 0.0f), 1e-5f);
    }
}

struct StillCase {
    float rate;
    float amp;
};

class FlyCameraNoBob : public FlyCameraTest, public ::testing::WithParamInterface<StillCase> {};

TEST_P(FlyCameraNoBob, KeepsThePositionItWasMovedTo) {
    build(true).BobRate = GetParam().rate;
    fly->BobAmp = GetParam().amp;
    frames(1);
    // Put through the bob formula, rate 0 would hold the object one unit above its spawn (cos 0 =
    // 1) and amplitude 0 would hold it at the spawn. Moving it away on all axes shows that the
    // position is not written at all.
    object->transform().setPosition({-7.0f, 8.0f, 9.0f});
    frames(30);
    test::expectNear(position(), {-7.0f, 8.0f, 9.0f}, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(RateOrAmplitudeZero, FlyCameraNoBob,
                         ::testing::Values(StillCase{0.0f, 1.0f}, StillCase{1.0f, 0.0f}));

struct SpinCase {
    glm::vec3 spin;
    int frames;
    glm::quat expected;
};

class FlyCameraSpin : public FlyCameraTest, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(FlyCameraSpin, TurnsByTheSpinTimesTheElapsedTime) {
    build(true).Spin = GetParam().spin;
    frames(GetParam().frames);
    // The rate is in degrees per second: 60 for 125 frames is 60 * 2.5 s = 150 degrees.
    EXPECT_LT(test::rotationGap(rotation(), GetParam().expected), 1e-5f);
}

// Past 90 degrees about y the spin must carry on in the same direction, not turn back.
INSTANTIATE_TEST_SUITE_P(Axes, FlyCameraSpin,
                         ::testing::Values(SpinCase{{0, 90, 0}, 50, test::turn(90.0f, {0, 1, 0})},
                                           SpinCase{{0, -45, 0}, 100, test::turn(-90.0f, {0, 1, 0})},
                                           SpinCase{{0, 60, 0}, 125, test::turn(150.0f, {0, 1, 0})},
                                           SpinCase{{0, 60, 0}, 300, test::turn(360.0f, {0, 1, 0})},
                                           SpinCase{{60, 0, 0}, 150, test::turn(180.0f, {1, 0, 0})},
                                           SpinCase{{60, 0, 0}, 125, test::turn(150.0f, {1, 0, 0})},
                                           SpinCase{{0, 0, 200}, 450, test::turn(1800.0f, {0, 0, 1})}));

TEST_F(FlyCameraTest, SpinCarriesOnFromARotationSetByOthers) {
    build(true).Spin = {60.0f, 0.0f, 0.0f};
    frames(10);
    // The 12 degrees turned so far are overwritten. The next 50 frames add 60 to the 100 set here,
    // which gives 160 only if each step builds on the current rotation and not on a total kept by
    // the component.
    object->transform().setLocalRotation(test::turn(100.0f, {1, 0, 0}));
    frames(50);
    EXPECT_LT(test::rotationGap(rotation(), test::turn(160.0f, {1, 0, 0})), 1e-5f);
}

TEST_F(FlyCameraTest, AShakeJittersAboutThePlaceForOneSecondThenPutsItBack) {
    build(true).Spin = {0.0f, 90.0f, 0.0f};
    fly->RespawnScaleUpDuration = 0.02f; // full size at once
    frames(1);
    const glm::quat turned = rotation();
    const glm::vec3 before = position();
    fly->SetCameraShake();
    int moved = 0;
    // 49 frames are 0.98 s, just short of the shake's one second. The two frames after the loop
    // carry it past the end even if rounding leaves a trace of time on the fiftieth.
    for (int i = 0; i < 49; ++i) {
        frames(1);
        ASSERT_TRUE(fly->isShaking()) << "frame " << i;
        EXPECT_LE(glm::length(position() - before), fly->fShakeAmount + 1e-5f);
        moved += glm::length(position() - before) > 0.01f;
        EXPECT_LT(test::rotationGap(rotation(), turned), 1e-7f) << "spin pauses during a shake";
    }
    // Not all 49 frames need to count, since a jitter may happen to land within 0.01 of the
    // centre.
    EXPECT_GT(moved, 40);
    frames(2);
    EXPECT_FALSE(fly->isShaking());
    // Zero tolerance: the place must come back exactly, without drift left over from the offsets.
    test::expectNear(position(), before, 0.0f);
    frames(1);
    EXPECT_GT(test::rotationGap(rotation(), turned), 1e-6f) << "spin resumes after the shake";
}

TEST_F(FlyCameraTest, AShakeWhileNotAnimatingNeverRunsAndNeverEnds) {
    build(false);
    frames(1);
    fly->SetCameraShake();
    // Four seconds, four times the length of a shake, yet fShakeTime must not have counted down,
    // because only animated frames use it up.
    frames(200);
    EXPECT_TRUE(fly->isShaking());
    EXPECT_EQ(fly->fShakeTime, 1.0f);
    test::expectNear(position(), spawn, 0.0f);

    fly->b_Animate = true; // it runs once animation is switched on
    frames(1);
    EXPECT_LT(fly->fShakeTime, 1.0f);
    frames(60);
    EXPECT_FALSE(fly->isShaking());
    test::expectNear(position(), spawn, 0.0f);
}

} // namespace
