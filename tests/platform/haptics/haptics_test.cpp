// The haptics front end against the recording backend: on/off, pulse patterns, continuous haptics,
// fallbacks and owners.
#include "platform/haptics/haptics.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using eng::HapticType;
using Entry = eng::RecordingHaptics::Entry;

// Drives eng::Haptics in steps of 10 ms and reads back from a recording backend what was sent to
// the motors. The fixture gives the backend away but keeps a pointer to it, so requests go in at
// the front end and played() shows the resulting rumbles and stops in order. Later steps of a
// pattern come out through update, which is why the tests call run after a request. This array
// feeds both the parameterised pattern test and the range check on step values.
constexpr HapticType kAllTypes[] = {HapticType::Selection,    HapticType::Success,
                                    HapticType::Failure,      HapticType::LightImpact,
                                    HapticType::MediumImpact, HapticType::HeavyImpact};

class HapticsTest : public ::testing::Test {
protected:
    eng::Haptics haptics;
    eng::RecordingHaptics* recorder = nullptr;
    // Declared before the scene because members are built in this order and the scene is
    // constructed from it.
    eng::Time time;
    eng::Scene scene{time};

    explicit HapticsTest(bool continuous = true) {
        auto backend = std::make_unique<eng::RecordingHaptics>(continuous);
        // The pointer is read before the move empties the unique_ptr, and stays good while haptics
        // keeps this backend.
        recorder = backend.get();
        haptics.setBackend(std::move(backend));
    }
    // Adding 0.5 rounds to the nearest whole tick: 0.29 * 100 comes out just below 29 in floating
    // point, and plain truncation would run 28 ticks.
    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 100 + 0.5); ++i)
            haptics.update(0.01);
    }
    const std::vector<Entry>& played() const { return recorder->entries(); }
    eng::Component& owner() { return scene.createObject("owner").addComponent<eng::Component>(); }
};

// HapticsTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class PulsePattern : public HapticsTest, public ::testing::WithParamInterface<HapticType> {};

TEST_P(PulsePattern, EveryStepOfTheKindPlaysAtItsTime) {
    const HapticType type = GetParam();
    const auto pattern = eng::pulsePattern(type);
    haptics.haptic(type, false, true, nullptr, 1);
    ASSERT_EQ(played().size(), 1u) << "the first step plays at once";
    for (std::size_t i = 1; i < pattern.size(); ++i) {
        // Stops one tick short of the step, so that the checks catch both an early and a late one.
        // The gap is measured from the previous step because the clock already stands there.
        run(pattern[i].at - pattern[i - 1].at - 0.01);
        EXPECT_EQ(played().size(), i) << "step " << i << " came early";
        run(0.01);
        ASSERT_EQ(played().size(), i + 1) << "step " << i << " missing";
    }
    run(1.0);
    ASSERT_EQ(played().size(), pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        EXPECT_FLOAT_EQ(played()[i].rumble.low, pattern[i].rumble.low);
        EXPECT_FLOAT_EQ(played()[i].rumble.high, pattern[i].rumble.high);
        EXPECT_EQ(played()[i].request.type, type);
        EXPECT_EQ(played()[i].request.kind, eng::HapticRequest::Kind::Pulse);
        EXPECT_TRUE(played()[i].request.alsoRumble);
        EXPECT_EQ(played()[i].request.controller, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, PulsePattern, ::testing::ValuesIn(kAllTypes), [](const auto& info) {
    std::string name = eng::hapticTypeName(info.param);
    // GoogleTest accepts only letters, digits and underscores in these names.
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
});

// Sums both motor levels times duration over the whole pattern: levels 0.5 and 0.25 for 0.1 s
// would add 0.075.
double strength(HapticType type) {
    double total = 0.0;
    for (const auto& step : eng::pulsePattern(type))
        total += (step.rumble.low + step.rumble.high) * step.rumble.seconds;
    return total;
}

TEST(PulseKinds, ImpactsGrowFromSelectionToHeavy) {
    EXPECT_LT(strength(HapticType::Selection), strength(HapticType::LightImpact));
    EXPECT_LT(strength(HapticType::LightImpact), strength(HapticType::MediumImpact));
    EXPECT_LT(strength(HapticType::MediumImpact), strength(HapticType::HeavyImpact));
    for (HapticType t : kAllTypes)
        for (const auto& step : eng::pulsePattern(t)) {
            EXPECT_GT(step.rumble.seconds, 0.0) << eng::hapticTypeName(t);
            EXPECT_LE(std::max(step.rumble.low, step.rumble.high), 1.0f) << eng::hapticTypeName(t);
        }
}

TEST_F(HapticsTest, SwitchedOffNothingIsFeltAndPendingStepsAreDropped) {
    haptics.haptic(HapticType::Failure);
    haptics.setActive(false);
    // One entry for the first knock and one for the stop; the two knocks still pending never join
    // them, even after the second of ticks below.
    ASSERT_EQ(played().size(), 2u);
    EXPECT_TRUE(played().back().stop) << "switching off stops the motors";
    haptics.haptic(HapticType::HeavyImpact);
    haptics.continuousHaptic(1.0f, 0.5f, 1.0f);
    run(1.0);
    EXPECT_EQ(played().size(), 2u);
    haptics.setActive(true);
    haptics.haptic(HapticType::LightImpact);
    EXPECT_EQ(played().size(), 3u);
}

// The clamped intensity is split by sharpness: low gets intensity * (1 - sharpness), high gets
// intensity * sharpness. So 0.8 at 0.25 gives 0.6 and 0.2, 3.0 is cut to 1 before the split, and
// -1.0 is raised to 0.
TEST_F(HapticsTest, ContinuousSharpnessMovesStrengthFromTheHeavyToTheLightMotor) {
    struct Case {
        float intensity, sharpness, low, high;
    };
    const Case cases[] = {{0.35f, 0.0f, 0.35f, 0.0f},
                          {0.35f, 1.0f, 0.0f, 0.35f},
                          {0.8f, 0.25f, 0.6f, 0.2f},
                          {3.0f, 0.5f, 0.5f, 0.5f},
                          {-1.0f, 0.5f, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        recorder->clear();
        haptics.continuousHaptic(c.intensity, c.sharpness, 0.5f, HapticType::MediumImpact);
        ASSERT_EQ(played().size(), 1u);
        EXPECT_FLOAT_EQ(played()[0].rumble.low, c.low) << c.intensity << "/" << c.sharpness;
        EXPECT_FLOAT_EQ(played()[0].rumble.high, c.high) << c.intensity << "/" << c.sharpness;
        EXPECT_DOUBLE_EQ(played()[0].rumble.seconds, 0.5);
        EXPECT_EQ(played()[0].request.kind, eng::HapticRequest::Kind::Continuous);
    }
}

TEST_F(HapticsTest, ContinuousHapticStopsWhenItsOwnerIsDestroyed) {
    eng::Component& c = owner();
    haptics.continuousHaptic(0.35f, 0.35f, 2.0f, HapticType::HeavyImpact, &c);
    run(0.5);
    EXPECT_EQ(played().size(), 1u);
    scene.destroy(c.gameObject());
    scene.flushDestroyed();
    run(0.01);
    ASSERT_EQ(played().size(), 2u);
    EXPECT_TRUE(played()[1].stop);
}

TEST_F(HapticsTest, ContinuousHapticWithoutOwnerRunsOutByItself) {
    haptics.continuousHaptic(0.35f, 0.35f, 0.5f);
    run(2.0);
    EXPECT_EQ(played().size(), 1u) << "no stop needed: the motor command carries its length";
}

TEST_F(HapticsTest, APatternsLaterStepsAreDroppedWithItsOwner) {
    eng::Component& c = owner();
    haptics.haptic(HapticType::Failure, false, true, &c);
    run(0.2); // two of three knocks
    ASSERT_EQ(played().size(), 2u);
    scene.destroy(c.gameObject());
    scene.flushDestroyed();
    run(1.0);
    // No stop entry is added here, unlike for a continuous haptic: the remaining knock is simply
    // never sent.
    EXPECT_EQ(played().size(), 2u);
}

TEST_F(HapticsTest, ANewPulseReplacesTheRestOfAPattern) {
    haptics.haptic(HapticType::Failure);
    haptics.haptic(HapticType::Selection);
    run(1.0);
    // The first knock and the single Selection step; the other two knocks would have made it four.
    ASSERT_EQ(played().size(), 2u);
    EXPECT_EQ(played()[1].request.type, HapticType::Selection);
}

class NoContinuousHaptics : public HapticsTest {
protected:
    NoContinuousHaptics() : HapticsTest(false) {}
};

TEST_F(NoContinuousHaptics, ContinuousRequestsPlayTheirFallbackPulse) {
    haptics.continuousHaptic(0.35f, 0.35f, 0.5f, HapticType::HeavyImpact);
    ASSERT_EQ(played().size(), 1u);
    EXPECT_EQ(played()[0].request.kind, eng::HapticRequest::Kind::Pulse);
    EXPECT_EQ(played()[0].request.type, HapticType::HeavyImpact);
    EXPECT_FLOAT_EQ(played()[0].rumble.low, eng::pulsePattern(HapticType::HeavyImpact)[0].rumble.low);
}

TEST(HapticsWithoutBackend, RequestsAreDropped) {
    eng::Haptics haptics;
    haptics.haptic(HapticType::Success);
    haptics.continuousHaptic(1.0f, 1.0f, 1.0f);
    haptics.update(1.0);
    haptics.stopAll();
    EXPECT_EQ(haptics.backend(), nullptr);
}

} // namespace
