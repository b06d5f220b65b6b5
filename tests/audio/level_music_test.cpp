// The music's fades, changes and alternation, sampled over time on the null audio output.
#include "audio/level_music.h"
#include "audio_fixture.h"
#include "platform/log/log.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using game::enumLevelMusikType;
using game::LevelMusic;
using State = LevelMusic::enumMusikState;

// Drives the music component by requesting tracks and stepping the engine in fixed frames, then
// compares volume, clip and state with straight-line fades worked out from the elapsed time. The
// global state with the saved volumes is created before the component, which reads them when it
// starts. Most tests first bring a track to full, steady play and then ask for a stop, a change or
// something invalid. Fade lengths depend on the case: 1.95 s for the forced theme, 1.9 s for a
// stop, 1.5 s each way for a change and 3.95 s when two tracks alternate.
constexpr auto kNull = enumLevelMusikType::LEVEL_MUSIK_NULL;
constexpr auto kAmbient = enumLevelMusikType::LEVEL_MUSIK_AMBIENT;
constexpr auto kTheme = enumLevelMusikType::LEVEL_MUSIK_THEME_01;
constexpr double kStep = 0.05;
// A 1.95 s fade moves 0.026 a frame and a 1.5 s fade 0.033, so in the shorter one a lag of a whole
// frame already fails.
constexpr double kTolerance = 0.03; // one frame of fade, and a little

class LevelMusicTest : public test::AudioWorld {
protected:
    // The tests tell tracks apart by clip pointer. Only the length of this one matters: it has to
    // run out within a test.
    const eng::AudioClipPtr startAmbient = test::silentClip(3.0, "start");
    const eng::AudioClipPtr ambient = test::silentClip(20.0, "ambient");
    const eng::AudioClipPtr theme = test::silentClip(30.0, "theme");

    // Owned by the scene, so it dangles once the object is destroyed.
    LevelMusic* music = nullptr;
    eng::AudioSource* source() const { return music->MusicSource.get(); }
    State state() const { return music->str_MusikState.en_MusikState; }
    float volume() const { return source()->volume(); }

    // Global state, then a scene object with LevelMusic; the first frame runs its start.
    void start(double musicVolume, bool forceTheme, double soundVolume = 0.5) {
        globalState(soundVolume, musicVolume);
        {
            eng::Scene::BuildBatch batch(engine.scene());
            music = &engine.scene().createObject("LevelMusic").addComponent<LevelMusic>();
            // Clips and flag are set while the batch is open and before the first frame, because
            // the component's start already needs them.
            music->MusicClip = {startAmbient, ambient, theme};
            music->b_ForceMainTheme = forceTheme;
        }
        frames(1, kStep);
    }
    // Plays `track` from silence and lets it fade in completely.
    void playing(enumLevelMusikType track, double musicVolume = 1.0) {
        start(musicVolume, false);
        music->PlayMusic(track, kNull);
        run(2.5, kStep);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(state(), State::MUSIK_UPDATE_STATE_PLAY);
    }
    // The volume after each of `n` frames.
    std::vector<float> sample(int n) {
        std::vector<float> v;
        for (int i = 0; i < n; ++i) {
            frames(1, kStep);
            v.push_back(volume());
        }
        return v;
    }
};

TEST_F(LevelMusicTest, ForcedThemeRisesLinearlyToTheSavedVolumeIn195Seconds) {
    start(1.0, true);
    EXPECT_EQ(source()->clip(), theme);
    EXPECT_TRUE(source()->isPlaying());
    EXPECT_TRUE(source()->loop());
    EXPECT_NEAR(volume(), kStep / 1.95, kTolerance);
    const auto v = sample(60); // frames 2..61
    for (int i = 0; i < 60; ++i) {
        // start() has already run one frame, so v[0] belongs to the second, at 0.10 s. At i = 37
        // the time is 1.95 s and the expected volume reaches 1, where min holds it for the
        // remaining samples.
        const double t = (i + 2) * kStep;
        EXPECT_NEAR(v[static_cast<std::size_t>(i)], std::min(1.0, t / 1.95), kTolerance)
            << "at " << t << " s";
    }
    EXPECT_EQ(state(), State::MUSIK_UPDATE_STATE_PLAY);
    EXPECT_FLOAT_EQ(volume(), 1.0f);
}

TEST_F(LevelMusicTest, WithSavedMusicVolumeZeroAFadeInEndsOnItsFirstFrame) {
    start(0.0, true);
    // With a target of 0 there is nothing to climb, so the fade must end at once instead of
    // staying in its fading state.
    EXPECT_EQ(music->str_MusikState.fMusFadeParam, 0.0f);
    EXPECT_EQ(state(), State::MUSIK_UPDATE_STATE_PLAY);
    EXPECT_EQ(volume(), 0.0f);
}

TEST_F(LevelMusicTest, StopFadesFromFullToSilenceIn19SecondsThenStopsTheSource) {
    playing(kTheme);
    EXPECT_EQ(music->PlayMusic(kNull, kNull), 1);
    // After 37 frames the expected volume is 1 - 1.85 / 1.9 = 0.026: almost silent, but the source
    // must still be playing.
    const auto v = sample(37); // 1.85 s
    for (int i = 0; i < 37; ++i)
        EXPECT_NEAR(v[static_cast<std::size_t>(i)], 1.0 - (i + 1) * kStep / 1.9, kTolerance);
    EXPECT_TRUE(source()->isPlaying());
    // Two frames take the time to 1.95 s, past the end of the fade with a frame to spare for
    // rounding.
    frames(2, kStep);
    EXPECT_EQ(volume(), 0.0f);
    EXPECT_FALSE(source()->isPlaying());
    EXPECT_EQ(state(), State::MUSIK_UPDATE_STATE_IDLE);
}

TEST_F(LevelMusicTest, ChangingTrackFadesOutIn15SecondsSwapsAndFadesInIn15Seconds) {
    playing(kAmbient);
    music->PlayMusic(kTheme, kNull);
    EXPECT_EQ(state(), State::MUSIK_UPDATE_STATE_FADE_TO_CHANGE);
    // One frame short of the fade's end, at an expected 0.033, the old clip must still be there.
    const auto out = sample(29); // 1.45 s
    for (int i = 0; i < 29; ++i)
        EXPECT_NEAR(out[static_cast<std::size_t>(i)], 1.0 - (i + 1) * kStep / 1.5, kTolerance);
    EXPECT_EQ(source()->clip(), ambient);
    frames(1, kStep); // reaches 0: the theme is loaded
    EXPECT_EQ(source()->clip(), theme);
    EXPECT_TRUE(source()->isPlaying());
    EXPECT_EQ(music->str_MusikState.en_CurentMusikType, kTheme);
    EXPECT_EQ(music->str_MusikState.en_NextMusikType, kAmbient) << "the old track becomes the pending one";
    const auto in = sample(30);
    for (int i = 0; i < 29; ++i)
        EXPECT_NEAR(in[static_cast<std::size_t>(i)], (i + 1) * kStep / 1.5, kTolerance);
    // The thirtieth frame completes 1.5 s, and the volume must land on 1 exactly, not just near
    // it.
    EXPECT_FLOAT_EQ(in.back(), 1.0f);
    EXPECT_EQ(state(), State::MUSIK_UPDATE_STATE_PLAY);
}

TEST_F(LevelMusicTest, TwoTracksAlternateOn120And50SecondsOfPlay) {
    start(1.0, false);
    music->PlayMusic(kAmbient, kTheme);
    std::vector<std::pair<double, eng::AudioClipPtr>> changes; // when the music's clip was swapped
    // Read after the request, so loading the first track does not count as a change.
    eng::AudioClipPtr last = source()->clip();
    double t = 0.0;
    constexpr double dt = 0.02;
    // The fifth swap would come at 5 * 7.9 + 460 = 499.5 s, so 420 s holds exactly four.
    for (int i = 0; i < static_cast<int>(420.0 / dt); ++i) {
        engine.runFrame(dt);
        t += dt;
        if (source()->clip() != last) {
            last = source()->clip();
            changes.emplace_back(t, last);
        }
    }
    // Each period: in 3.95 s, play (120, 50, 120, 50 s), out 3.95 s, swap.
    ASSERT_EQ(changes.size(), 4u);
    // 7.9 is one fade in plus one fade out, and the second number is the play time so far: 127.9,
    // 185.8, 313.7 and 371.6 s.
    const double swaps[] = {7.9 + 120, 2 * 7.9 + 170, 3 * 7.9 + 290, 4 * 7.9 + 340};
    const eng::AudioClipPtr tracks[] = {theme, ambient, theme, ambient};
    for (std::size_t i = 0; i < 4; ++i) {
        // Each fade and play period may end up to a frame late.
        EXPECT_NEAR(changes[i].first, swaps[i], 3 * dt * static_cast<double>(i + 1)) << "swap " << i;
        EXPECT_EQ(changes[i].second, tracks[i]) << "swap " << i;
    }
}

TEST_F(LevelMusicTest, AlternationPeriodsCountOnlyWhilePlaying) {
    start(1.0, false);
    music->PlayMusic(kAmbient, kTheme);
    // The fade in, then about 60 of the ambient track's 120 seconds.
    run(3.95 + 60.0, 0.1);
    engine.time().setTimeScale(0.0f); // a pause does not eat the play time
    // 100 s of frames with time stopped. If they counted, the play time would be past 120 s and
    // the track would have changed.
    frames(1000, 0.1);
    engine.time().setTimeScale(1.0f);
    // Brings the play time to about 119 s, just short of the change; the 2 s further down carry it
    // over.
    run(59.0, 0.1);
    EXPECT_EQ(state(), State::MUSIK_UPDATE_STATE_PLAY);
    EXPECT_EQ(source()->clip(), ambient);
    run(2.0, 0.1);
    EXPECT_EQ(state(), State::MUSIK_UPDATE_STATE_FADE_TO_CHANGE);
}

TEST_F(LevelMusicTest, StartAmbiencePlaysOnceAtTheEffectVolume) {
    // The two volumes differ so that a source using the wrong one is noticed.
    start(0.9, false, /*soundVolume=*/0.4);
    eng::AudioSource* ambience = music->StartAmbientSource.get();
    ASSERT_NE(ambience, nullptr);
    EXPECT_EQ(ambience->clip(), startAmbient);
    EXPECT_TRUE(ambience->isPlaying());
    EXPECT_FLOAT_EQ(ambience->volume(), 0.4f);
    EXPECT_FALSE(ambience->loop());
    EXPECT_FLOAT_EQ(volume(), 0.9f) << "the music source starts at the saved music volume";
    run(3.1);
    EXPECT_FALSE(ambience->isPlaying());
}

TEST_F(LevelMusicTest, CreationAddsTheMissingSourcesAndTheNewestInstanceIsShared) {
    start(1.0, false);
    EXPECT_EQ(LevelMusic::instance, music);
    // start() adds LevelMusic alone, so both sources were made by the component, and they must not
    // be the same one.
    EXPECT_NE(music->MusicSource.get(), music->StartAmbientSource.get());
    EXPECT_EQ(&music->MusicSource->gameObject(), &music->gameObject());
    engine.scene().destroy(music->gameObject());
    // From here on music points to a destroyed component, so only the static instance is read.
    frames(1);
    EXPECT_EQ(LevelMusic::instance, nullptr);
}

// Mend: a track value outside the clip table is refused with one log line.
TEST_F(LevelMusicTest, ATrackOutsideTheClipTableIsIgnoredWithOneLogLine) {
    playing(kTheme);
    const auto bad = static_cast<enumLevelMusikType>(7);
    struct Request {
        enumLevelMusikType first, next;
    };
    // A value past the table, the end marker, a good track with a bad follower, and a negative
    // value. The third shows that a bad follower refuses the whole request, not just its second
    // half.
    for (const Request r : {Request{bad, kNull}, Request{enumLevelMusikType::LEVEL_MUSIK_LAST, kNull},
                            Request{kAmbient, bad}, Request{static_cast<enumLevelMusikType>(-5), kNull}}) {
        // A new capture for each request, so one that logs twice cannot make up for one that logs
        // nothing.
        eng::log::Capture log;
        EXPECT_EQ(music->PlayMusic(r.first, r.next), 1);
        EXPECT_EQ(log.count("no music clip"), 1u);
        EXPECT_EQ(state(), State::MUSIK_UPDATE_STATE_PLAY);
        EXPECT_EQ(music->str_MusikState.iUseNextMusik, 0);
    }
    // Half a second is a third of a change fade, enough for a fade begun by mistake to show in the
    // volume.
    frames(10);
    EXPECT_EQ(source()->clip(), theme);
    EXPECT_FLOAT_EQ(volume(), 1.0f);

    // This adds a second LevelMusic to the same scene, and music now points to that one.
    start(1.0, false); // from silence too
    // Leaves indices 0 and 1, so the theme at 2 is a proper track value with no clip behind it:
    // the check has to use the table's real size.
    music->MusicClip.resize(2);
    eng::log::Capture log;
    music->PlayMusic(kTheme, kNull);
    EXPECT_EQ(log.count("no music clip"), 1u);
    EXPECT_FALSE(source()->isPlaying());
    EXPECT_EQ(state(), State::MUSIK_UPDATE_STATE_IDLE);
}

// Mend: music turned down to 0 during steady play still fades out, from where it is, in its time.
TEST_F(LevelMusicTest, WithMusicSwitchedOffDuringPlayAStopStillFadesOutAndEnds) {
    playing(kTheme);
    // Only the saved value changes; the source is still at full volume. A fade scaled by the saved
    // volume would drop to 0 at once.
    setSavedVolumes(0.5, 0.0);
    music->PlayMusic(kNull, kNull);
    const auto v = sample(40);
    // v[18] follows the 19th frame, 0.95 s into 1.9 s, so the volume should be 0.5.
    EXPECT_NEAR(v[18], 1.0 - 19 * kStep / 1.9, kTolerance); // halfway
    EXPECT_EQ(v.back(), 0.0f);
    EXPECT_EQ(state(), State::MUSIK_UPDATE_STATE_IDLE);
    EXPECT_FALSE(source()->isPlaying());
}

TEST_F(LevelMusicTest, WithMusicSwitchedOffDuringPlayAChangeFadesOutAndTheNewTrackStaysSilent) {
    playing(kAmbient);
    setSavedVolumes(0.5, 0.0);
    music->PlayMusic(kTheme, kNull);
    const auto v = sample(29);
    EXPECT_NEAR(v[14], 1.0 - 15 * kStep / 1.5, kTolerance);
    // 31 frames make 1.55 s, just past the swap. The saved volume of 0 then ends the fade in at
    // once, which is why the state is already PLAY.
    frames(2, kStep);
    EXPECT_EQ(source()->clip(), theme);
    EXPECT_EQ(volume(), 0.0f);
    EXPECT_EQ(state(), State::MUSIK_UPDATE_STATE_PLAY);
}

TEST_F(LevelMusicTest, WithoutAMusicSourceAStopDoesNothing) {
    start(1.0, false);
    // Destroys the source component only; its object and LevelMusic live on and have to cope with
    // the empty reference.
    engine.scene().destroy(*music->MusicSource);
    frames(1);
    ASSERT_EQ(source(), nullptr);
    EXPECT_EQ(music->PlayMusic(kNull, kNull), 1);
    // A valid track gets the same treatment as the stop: the call returns 1 and the state stays
    // idle, as no fade could ever finish without a source.
    EXPECT_EQ(music->PlayMusic(kTheme, kNull), 1);
    frames(5);
    EXPECT_EQ(state(), State::MUSIK_UPDATE_STATE_IDLE);
}

} // namespace
