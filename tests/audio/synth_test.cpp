// The synthesiser's building blocks: the sine table, envelopes, and buses that wrap round for loops.
#include "audio/synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using namespace game::synth;

TEST(Synth, SineTableFollowsTheSineFunction) {
    // The argument counts whole turns, not radians, so this range covers six periods, half of them
    // at negative positions.
    for (double x = -3.0; x <= 3.0; x += 0.0137)
        EXPECT_NEAR(sine(x), std::sin(2.0 * std::numbers::pi * x), 2e-5) << x;
}

TEST(Synth, EnvelopeRisesHoldsDecaysAndReleasesToZero) {
    // Attack 0.1 s, no decay, full sustain, release 0.2 s. At 1.1 s a note of length 1 is halfway
    // through its release, hence 0.5. With length 0 the attack still runs to 0.1 s, and at 0.15 s
    // a quarter of the release has passed, hence 0.75.
    const Envelope e{0.1f, 0.0f, 1.0f, 0.2f};
    struct Point {
        float t, length, value;
    };
    // The last point: a note shorter than its attack completes the attack, then releases.
    const Point points[] = {{0.0f, 1.0f, 0.0f},  {0.05f, 1.0f, 0.5f}, {0.5f, 1.0f, 1.0f},
                            {1.1f, 1.0f, 0.5f},  {1.2f, 1.0f, 0.0f},  {1.5f, 1.0f, 0.0f},
                            {-0.1f, 1.0f, 0.0f}, {0.15f, 0.0f, 0.75f}};
    for (const Point& p : points)
        EXPECT_NEAR(e.at(p.t, p.length), p.value, 1e-5) << "t " << p.t << " length " << p.length;
    EXPECT_FLOAT_EQ(e.tail(1.0f), 1.2f);
    EXPECT_FLOAT_EQ(e.tail(0.0f), 0.3f);

    // The decay is a time constant, not a duration: after 0.5 s the level is still exp(-1) of the
    // way above the sustain, about 0.526.
    const Envelope decaying{0.0f, 0.5f, 0.25f, 0.1f};
    EXPECT_NEAR(decaying.at(0.5f, 2.0f), 0.25f + 0.75f * std::exp(-1.0f), 1e-5);
}

// A note rendered into a wrapping bus equals the same note rendered straight, folded onto the loop.
TEST(Synth, ANoteRingingPastALoopsEndCarriesOnAtItsStart) {
    // With its 0.3 s release, a note of 0.2 s starting at 0.8 s rings until 1.3 s. The last 0.3 s
    // must wrap in the one-second loop, and the two-second bus holds it all unfolded.
    const Timbre timbre{{{1.0f, 1.0f, 0.0f}, {2.0f, 0.3f, 0.2f}}, Envelope{0.01f, 0.0f, 1.0f, 0.3f}};
    Bus loop(1.0, true);
    Bus straight(2.0, false);
    loop.tone(0.8, 0.2f, 330.0f, 0.5f, timbre);
    straight.tone(0.8, 0.2f, 330.0f, 0.5f, timbre);
    const int n = loop.frames();
    double largestFolded = 0.0;
    for (int i = 0; i < n; ++i) {
        const float folded = straight.samples()[static_cast<std::size_t>(i)] +
                             straight.samples()[static_cast<std::size_t>(i + n)];
        EXPECT_NEAR(loop.samples()[static_cast<std::size_t>(i)], folded, 1e-6) << "frame " << i;
        // The note starts at 0.8 s, so sound in the first quarter can only be the wrapped tail.
        // Without this, two silent buses would pass.
        if (i < n / 4)
            largestFolded = std::max(largestFolded, std::fabs(static_cast<double>(folded)));
    }
    EXPECT_GT(largestFolded, 0.05) << "the tail must reach the start";

    Bus oneShot(1.0, false);
    oneShot.tone(0.8, 0.2f, 330.0f, 0.5f, timbre);
    for (int i = 0; i < n / 4; ++i)
        ASSERT_EQ(oneShot.samples()[static_cast<std::size_t>(i)], 0.0f) << "a one-shot bus must not wrap";
}

TEST(Synth, EchoesOfALoopsEndSoundAtItsStart) {
    Bus loop(1.0, true);
    const int n = loop.frames();
    loop.data()[n - 100] = 1.0f;        // a click 100 frames before the end
    loop.echo(0.01f, 0.5f, 1.0f, 1.0f); // 441-frame delay, no damping
    // The echo is due at n - 100 + 441, which is frame 341 after the wrap. The next comes 441
    // frames later with the feedback applied twice: 0.5 * 0.5 = 0.25.
    EXPECT_NEAR(loop.samples()[441 - 100], 0.5f, 1e-6) << "first echo, wrapped";
    EXPECT_NEAR(loop.samples()[2 * 441 - 100], 0.25f, 1e-6) << "second echo";
    EXPECT_NEAR(loop.samples()[static_cast<std::size_t>(n - 100)], 1.0f, 1e-6) << "the dry click stays";
}

TEST(Synth, MixedInPhrasesLandAtTheirTimeAndWrap) {
    Bus phrase(0.1, false);
    phrase.data()[0] = 1.0f;
    phrase.data()[phrase.frames() - 1] = 0.5f;
    Bus loop(1.0, true);
    loop.mixIn(phrase, 0.95, 2.0f);
    const auto at = static_cast<std::size_t>(std::llround(0.95 * kRate));
    EXPECT_FLOAT_EQ(loop.samples()[at], 2.0f);
    // The phrase has 4410 frames and only 2205 fit before the loop's end, so its last frame, 4409,
    // lands at 2204 with 0.5 * 2 = 1.
    EXPECT_FLOAT_EQ(
        loop.samples()[static_cast<std::size_t>(phrase.frames() - 1) - (loop.samples().size() - at)], 1.0f);
}

TEST(Synth, NormaliseScalesToThePeakAndLeavesSilenceAlone) {
    std::vector<float> v{0.1f, -0.4f, 0.2f};
    // The peak is taken by magnitude: 0.4 becomes 0.8, so every sample doubles and keeps its sign.
    // An all-zero buffer has no peak to divide by and must come back unchanged.
    normalise(v, 0.8f);
    EXPECT_FLOAT_EQ(v[1], -0.8f);
    EXPECT_FLOAT_EQ(v[0], 0.2f);
    std::vector<float> silent(4, 0.0f);
    normalise(silent, 0.8f);
    EXPECT_EQ(silent, std::vector<float>(4, 0.0f));
}

TEST(Synth, FadeEdgesRampsBothEndsOfEveryChannel) {
    std::vector<float> stereo(2 * 1000, 1.0f);
    // The fade lasts 100 frames, and samples are interleaved, so index 2 * 50 is the left sample
    // halfway up the ramp.
    fadeEdges(stereo, 2, 100.0f / kRate);
    EXPECT_EQ(stereo[0], 0.0f);
    EXPECT_EQ(stereo[1], 0.0f);
    EXPECT_EQ(stereo[2 * 999], 0.0f);
    EXPECT_EQ(stereo[2 * 999 + 1], 0.0f);
    EXPECT_FLOAT_EQ(stereo[2 * 50], 0.5f);
    EXPECT_EQ(stereo[2 * 500], 1.0f);
}

} // namespace
