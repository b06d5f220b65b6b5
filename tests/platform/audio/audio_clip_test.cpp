/*
 * Checks the clip type and the clip library on their own, with no engine or sound device. Clips
 * are built from floats, from a ready vector of 16-bit samples, or with a reader callback that
 * runs only when read() is called. The tests then compare the frames, samples and length, and
 * check which constructor arguments throw. The library holds shared pointers, so its lookups are
 * compared by identity rather than by content.
 */
#include "platform/audio/audio_clip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {

struct Conversion {
    float in;
    std::int16_t out;
};

// The scale is 32767 on both sides, so -1 gives -32767 and not -32768. Input beyond -1..1,
// infinities included, is clamped to those ends.
TEST(AudioClip, FromFloatClampsRoundsAndSilencesNan) {
    const Conversion cases[] = {
        {0.0f, 0},
        {1.0f, 32767},
        {-1.0f, -32767},
        {2.5f, 32767},
        {-7.0f, -32767},
        {0.5f, 16384}, // 16383.5 rounds away from zero
        {-0.5f, -16384},
        {1.0f / 32767.0f, 1},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), 32767},
        {-std::numeric_limits<float>::infinity(), -32767},
    };
    std::vector<float> in;
    for (const auto& c : cases)
        in.push_back(c.in);
    const eng::AudioClip clip = eng::AudioClip::fromFloat("probe", 1, in);
    // This must stop the test on failure, since the loop below indexes the samples by case number.
    ASSERT_EQ(clip.samples().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(clip.samples()[i], cases[i].out) << "input " << cases[i].in;
}

TEST(AudioClip, FramesAndLengthCountWholeFramesOnly) {
    // 88201 samples in two channels make 44100 whole frames. The leftover sample is cut from
    // samples() as well, which leaves 88200.
    const eng::AudioClip stereo("s", 2, std::vector<std::int16_t>(44100 * 2 + 1, 0)); // one stray sample
    EXPECT_EQ(stereo.frames(), 44100u);
    EXPECT_EQ(stereo.samples().size(), 88200u);
    EXPECT_DOUBLE_EQ(stereo.length(), 1.0);

    const eng::AudioClip mono("m", 1, std::vector<std::int16_t>(22050, 0));
    EXPECT_DOUBLE_EQ(mono.length(), 0.5);
}

TEST(AudioClip, OnlyMonoAndStereoAreAccepted) {
    EXPECT_THROW(eng::AudioClip("x", 0, {}), std::invalid_argument);
    EXPECT_THROW(eng::AudioClip("x", 3, {0, 0, 0}), std::invalid_argument);
}

// A clip read on demand hands out what its reader brings only when that is the whole clip: a short,
// long or failed read is silence.
TEST(AudioClip, AClipReadOnDemandGivesItsSamplesOrNothing) {
    struct Case {
        const char* name;
        std::size_t brought;
        bool succeeds;
        bool heard;
    };
    // Four frames of two channels need 8 samples. The failed case brings exactly 8, so only the
    // reader's return value can reject it.
    const Case cases[] = {
        {"whole", 8, true, true},
        {"short", 6, true, false},
        {"long", 10, true, false},
        {"failed", 8, false, false},
    };
    for (const Case& c : cases) {
        int reads = 0;
        const eng::AudioClip clip("stream", 2, 4, [&](std::vector<std::int16_t>& out) {
            ++reads;
            out.assign(c.brought, 7);
            return c.succeeds;
        });
        EXPECT_FALSE(clip.resident()) << c.name;
        EXPECT_EQ(clip.frames(), 4u) << c.name << ": known without reading";
        EXPECT_EQ(reads, 0) << c.name;
        std::vector<std::int16_t> scratch;
        const auto samples = clip.read(scratch);
        EXPECT_EQ(reads, 1) << c.name;
        EXPECT_EQ(samples.size(), c.heard ? 8u : 0u) << c.name;
        // This also holds for an empty span, so the silent cases pass it.
        EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](std::int16_t v) { return v == 7; }));
    }
    const eng::AudioClip resident("r", 1, std::vector<std::int16_t>{1, 2, 3});
    std::vector<std::int16_t> unused;
    EXPECT_EQ(resident.read(unused).data(), resident.samples().data()) << "a resident clip is not copied";
    // An empty reader is refused when the clip is built, not at the first read.
    EXPECT_THROW(eng::AudioClip("x", 1, 4, eng::AudioClip::SampleReader()), std::invalid_argument);
}

TEST(ClipLibrary, FindsByNameAndANewClipReplacesTheOld) {
    eng::ClipLibrary library;
    auto first = std::make_shared<const eng::AudioClip>("coin", 1, std::vector<std::int16_t>(10, 1));
    auto second = std::make_shared<const eng::AudioClip>("coin", 1, std::vector<std::int16_t>(20, 2));
    library.add(first);
    EXPECT_EQ(library.find("coin"), first);
    EXPECT_EQ(library.find("crash"), nullptr);
    library.add(second);
    EXPECT_EQ(library.find("coin"), second);
    EXPECT_EQ(library.size(), 1u);
    // A null clip is ignored and leaves the stored one in place.
    library.add(nullptr);
    EXPECT_EQ(library.size(), 1u);
}

} // namespace
