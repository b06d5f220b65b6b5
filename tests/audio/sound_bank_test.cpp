// Every synthesised sound: length, level, no NaN, clean starts and ends, seamless loops.
#include "audio/sound_bank.h"
#include "audio/sound_types.h"
#include "support/pinned.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using game::SynthInfo;
using game::SynthSound;

// One row per sound; both bounds are inclusive and in seconds, so they hold whatever the number of
// channels.
struct Expectation {
    SynthSound sound;
    double minSeconds;
    double maxSeconds;
};

// What each sound is for sets its length: effects short, the themes 20 to 40 s, the land's
// one-shots a few seconds.
constexpr Expectation kExpected[] = {
    {SynthSound::MenuToggle, 0.05, 0.3},   {SynthSound::SetGame, 0.2, 1.0},
    {SynthSound::StartGame, 0.3, 1.2},     {SynthSound::LevelComplete, 1.0, 3.0},
    {SynthSound::LevelFail, 1.0, 3.0},     {SynthSound::MissionComplete, 1.5, 3.5},
    {SynthSound::HudResults, 0.3, 1.2},    {SynthSound::LootCoin, 0.2, 0.8},
    {SynthSound::UfoLand, 0.2, 1.0},       {SynthSound::UfoMetal, 0.5, 1.5},
    {SynthSound::UfoWood, 0.3, 1.2},       {SynthSound::UfoJump, 0.3, 1.0},
    {SynthSound::UfoRecords, 1.5, 3.5},    {SynthSound::UfoEngine, 0.5, 3.0},
    {SynthSound::RocketBooster, 0.5, 3.0}, {SynthSound::StartAmbient, 5.0, 15.0},
    {SynthSound::Ambient, 10.0, 40.0},     {SynthSound::Theme01, 20.0, 40.0},
    {SynthSound::Theme02, 20.0, 40.0},     {SynthSound::ShotBirds, 1.5, 6.0},
    {SynthSound::ShotBell, 1.5, 6.0},      {SynthSound::ShotWoodpecker, 1.5, 6.0},
    {SynthSound::ShotWind, 1.5, 6.0},      {SynthSound::ShotWater, 1.5, 6.0},
    {SynthSound::ShotCrowd, 1.5, 6.0},
};

// Samples are interleaved, one per channel in turn: with two channels, c = 1 picks indices 1, 3, 5
// and so on. The channel count is the stride, so it must be above zero or the loop would not
// advance.
std::vector<float> channel(const game::RenderedSound& r, int c) {
    std::vector<float> out;
    for (std::size_t i = static_cast<std::size_t>(c); i < r.samples.size();
         i += static_cast<std::size_t>(r.channels))
        out.push_back(r.samples[i]);
    return out;
}

// Root mean square over the half-open range [from, to). An empty range gives 0, which avoids
// dividing by zero.
double rms(const std::vector<float>& v, std::size_t from, std::size_t to) {
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i)
        sum += static_cast<double>(v[i]) * v[i];
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

// Null when the sound has no row. Otherwise the pointer is into the constant table, so it stays
// valid for the whole run.
const Expectation* expectationOf(SynthSound sound) {
    const auto e = std::find_if(std::begin(kExpected), std::end(kExpected),
                                [sound](const Expectation& x) { return x.sound == sound; });
    return e == std::end(kExpected) ? nullptr : e;
}

class SynthesisedSound : public ::testing::TestWithParam<SynthInfo> {};

TEST_P(SynthesisedSound, HasItsLengthALevelBelowFullScaleAndNoClicks) {
    const SynthInfo& info = GetParam();
    const Expectation* expected = expectationOf(info.sound);
    // Must stop the test here, since the pointer is dereferenced next. It also forces whoever adds
    // a sound to the library to give it a row in kExpected.
    ASSERT_NE(expected, nullptr) << info.name << ": a new sound needs its expected length here";
    const Expectation& e = *expected;
    const game::RenderedSound r = game::renderSound(info.sound);
    ASSERT_EQ(r.channels, info.channels);
    // Only whole frames are allowed: a stray sample would shift the channels against each other in
    // a loop and make the frame count below inexact.
    ASSERT_EQ(r.samples.size() % static_cast<std::size_t>(r.channels), 0u);
    const std::size_t frames = r.samples.size() / static_cast<std::size_t>(r.channels);
    const double seconds = static_cast<double>(frames) / eng::AudioClip::kSampleRate;
    EXPECT_GE(seconds, e.minSeconds);
    EXPECT_LE(seconds, e.maxSeconds);

    // Checked before the peak, because std::max(peak, NaN) keeps the old peak: a NaN would slip
    // through the level checks unseen.
    ASSERT_TRUE(std::all_of(r.samples.begin(), r.samples.end(), [](float v) { return std::isfinite(v); }))
        << "NaN or infinity";
    float peak = 0.0f;
    for (float v : r.samples)
        peak = std::max(peak, std::fabs(v));
    EXPECT_LE(peak, 0.9f) << "peaks must stay below full scale";
    EXPECT_GE(peak, 0.3f) << "too quiet to hear";

    // The peak above is taken over all channels together, so one loud channel could hide an empty
    // one. Level and ends are therefore checked for each channel alone.
    for (int c = 0; c < r.channels; ++c) {
        const std::vector<float> s = channel(r, c);
        EXPECT_GT(rms(s, 0, s.size()), 0.01) << "channel " << c << " is silent";
        if (info.loop) {
            // Playing past the end goes on at the start: that step must look like any other step.
            std::vector<float> steps;
            for (std::size_t i = 1; i < s.size(); ++i)
                steps.push_back(std::fabs(s[i] - s[i - 1]));
            // Finds the 99th percentile without a full sort. With 1000 steps the index is 990, so
            // at most 9 steps are larger: a few sharp jumps inside the sound cannot raise the
            // limit the seam is held to.
            std::nth_element(steps.begin(),
                             steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 99 / 100),
                             steps.end());
            // The index must be the one given to nth_element, as only that position is sure to
            // hold its sorted value.
            const float typical = steps[steps.size() * 99 / 100];
            EXPECT_LE(std::fabs(s.front() - s.back()), typical) << "seam at the loop point, channel " << c;
        } else {
            EXPECT_LT(std::fabs(s.front()), 1e-3f) << "starts with a click, channel " << c;
            EXPECT_LT(std::fabs(s.back()), 1e-3f) << "ends with a click, channel " << c;
            // Not cut off: the sound has died away before its last 10 ms.
            const std::size_t tail = eng::AudioClip::kSampleRate / 100;
            // A last sample near zero may be a chance crossing of a loud wave; the level over the
            // whole tail tells that from real silence.
            EXPECT_LT(rms(s, s.size() - tail, s.size()), 0.01)
                << "cut off while still sounding, channel " << c;
        }
    }
}

// The sound's name becomes part of the test's name, so names must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(All, SynthesisedSound, ::testing::ValuesIn(game::synthesisedSounds()),
                         [](const auto& info) { return std::string(info.param.name); });

// A level's pool may list exactly the land's one-shots; anything else in the library is refused.
TEST(SoundBank, OnlyTheLandShotsAreAmbienceShots) {
    std::vector<std::string> shots;
    for (const SynthInfo& info : game::synthesisedSounds()) {
        EXPECT_EQ(game::isAmbienceShotName(info.name), info.use == game::SoundUse::LandShot) << info.name;
        if (info.use == game::SoundUse::LandShot)
            shots.emplace_back(info.name);
    }
    // Vectors compare element by element, so the names must also come in the order of the
    // synthesisedSounds table, with no duplicates.
    EXPECT_EQ(std::vector<std::string>(game::ambienceShotNames().begin(), game::ambienceShotNames().end()),
              shots);
    // Near misses: nothing at all, a letter short, a trailing space, the wrong case. The match
    // must be exact.
    for (const char* name : {"", "AMBIENT_BIRD", "AMBIENT_BIRDS ", "ambient_birds"})
        EXPECT_FALSE(game::isAmbienceShotName(name)) << '"' << name << '"';
}

// Hashes of the floats before they become 16-bit PCM: finer than the clips' fingerprints in
// sound_cache_test.cpp, so a change smaller than one step of the PCM shows here too.
struct PinnedRender {
    SynthSound sound;
    std::uint64_t hash;
};
// Only some sounds are pinned here. A deliberate change to one of these recipes needs its hash
// renewed.
constexpr PinnedRender kPinnedRenders[] = {
    {SynthSound::UfoWood, 0xe31cccf48955d43eull},
    {SynthSound::RocketBooster, 0xec5df50e144f12f8ull},
    {SynthSound::UfoRecords, 0xff156c4d1ab3bc7full},
};

// Hashes the raw bytes, so it is stricter than comparing floats: 0.0 and -0.0 are equal but hash
// differently.
std::uint64_t hashOf(const std::vector<float>& samples) {
    return test::fnv1a(
        std::span(reinterpret_cast<const unsigned char*>(samples.data()), samples.size() * sizeof(float)));
}

TEST(SoundBank, PinnedSynthesisIsTheSameEveryTime) {
    for (const PinnedRender& pin : kPinnedRenders) {
        const char* name = game::synthInfo(pin.sound).name;
        const std::vector<float> first = game::renderSound(pin.sound).samples;
        // Rendering twice in one process shows state carried over from one render to the next. It
        // does not depend on the pin, so a failure here means an unsteady render, not a changed
        // recipe.
        EXPECT_EQ(first, game::renderSound(pin.sound).samples) << name;
        test::expectPinned((std::string("render ") + name).c_str(), hashOf(first), pin.hash);
    }
}

TEST(SoundBank, ClipTablesFollowTheSoundTypeAndMusicTrackValues) {
    eng::ClipLibrary library;
    // Two samples make whole frames for mono (two) and stereo (one).
    for (const SynthInfo& info : game::synthesisedSounds()) // stand-ins: the tables only look at names
        library.add(
            std::make_shared<const eng::AudioClip>(info.name, info.channels, std::vector<std::int16_t>(2)));
    const auto effects = game::effectClipTable(library);
    // Stops the test before the enum values are used as indices into a table of the wrong size.
    ASSERT_EQ(effects.size(), static_cast<std::size_t>(game::kSoundTypeCount));
    EXPECT_EQ(effects[static_cast<int>(game::enumSoundType::LOOT_COIN)]->name(), "LOOT_COIN");
    EXPECT_EQ(effects[static_cast<int>(game::enumSoundType::UFO_RECORDS)]->name(), "UFO_RECORDS");
    const auto music = game::musicClipTable(library);
    // The three tracks checked below fill the table, so a track added to it must change this
    // number too.
    ASSERT_EQ(music.size(), 3u);
    EXPECT_EQ(music[static_cast<int>(game::enumLevelMusikType::LEVEL_MUSIK_START_AMBIENT)]->name(),
              game::kClipStartAmbient);
    EXPECT_EQ(music[static_cast<int>(game::enumLevelMusikType::LEVEL_MUSIK_AMBIENT)]->name(),
              game::kClipAmbient);
    EXPECT_EQ(music[static_cast<int>(game::enumLevelMusikType::LEVEL_MUSIK_THEME_01)]->name(),
              game::kClipTheme01);

    // A clip the library lacks leaves null in its slot, so code using the table has to allow for
    // null.
    eng::ClipLibrary empty;
    for (const auto& clip : game::effectClipTable(empty))
        EXPECT_EQ(clip, nullptr);
}

} // namespace
