// Audio sources on the null output, whose playback follows the game clock.
#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// The length is cut to whole samples, and one channel makes each sample a frame. Zero seconds
// gives a clip with no samples, which the empty-clip test relies on. The sample values don't
// matter, as these tests look only at state and position.
eng::AudioClipPtr silentClip(double seconds, const char* name = "clip") {
    return std::make_shared<const eng::AudioClip>(
        name, 1,
        std::vector<std::int16_t>(static_cast<std::size_t>(seconds * eng::AudioClip::kSampleRate), 0));
}

class AudioSourceTest : public ::testing::Test {
protected:
    eng::Engine engine;

    // The scene owns the object and the source, so the reference is good only until the object is
    // destroyed. Each call makes another object, and a null clip may be passed.
    eng::AudioSource& source(eng::AudioClipPtr clip = silentClip(1.0)) {
        eng::GameObject& object = engine.scene().createObject("speaker");
        auto& s = object.addComponent<eng::AudioSource>();
        s.setClip(std::move(clip));
        return s;
    }
    // At the default 0.1 s a one-second clip ends on the tenth frame.
    void frames(int n, double seconds = 0.1) {
        for (int i = 0; i < n; ++i)
            engine.runFrame(seconds);
    }
};

struct ClockCase {
    const char* name;
    float pitch;
    float timeScale;
    bool loop;
    int frames; // of 0.1 s, after play()
    bool playing;
    // Expected position in seconds: frames * 0.1 * timeScale * pitch, wrapped at the clip's length
    // when looping and 0 once the clip has ended.
    double time;
};

class PlaybackClock : public AudioSourceTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(PlaybackClock, PositionFollowsScaledGameTimeTimesPitch) {
    const ClockCase& c = GetParam();
    eng::AudioSource& s = source(silentClip(1.0));
    s.setPitch(c.pitch);
    s.setLoop(c.loop);
    engine.time().setTimeScale(c.timeScale);
    s.play();
    frames(c.frames);
    EXPECT_EQ(s.isPlaying(), c.playing);
    // Adding 0.1 repeatedly is not exact in binary, so the position is compared with a tolerance.
    EXPECT_NEAR(s.time(), c.time, 1e-6);
}

// The clip lasts 1 s. At double pitch 5 frames cover 5 * 0.1 * 2 = 1.0 s, which reaches the end
// and rewinds to 0. With looping, 25 frames cover 2.5 s and wrap to 0.5. With the game paused the
// source still counts as playing, but stays at 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlaybackClock,
    ::testing::Values(ClockCase{"halfway", 1.0f, 1.0f, false, 5, true, 0.5},
                      ClockCase{"just_before_the_end", 1.0f, 1.0f, false, 9, true, 0.9},
                      ClockCase{"ends_and_rewinds", 1.0f, 1.0f, false, 10, false, 0.0},
                      ClockCase{"double_pitch_ends_in_half_the_time", 2.0f, 1.0f, false, 5, false, 0.0},
                      ClockCase{"half_pitch", 0.5f, 1.0f, false, 10, true, 0.5},
                      ClockCase{"half_time_scale", 1.0f, 0.5f, false, 10, true, 0.5},
                      ClockCase{"paused_game_stands_still", 1.0f, 0.0f, false, 50, true, 0.0},
                      ClockCase{"loop_wraps", 1.0f, 1.0f, true, 25, true, 0.5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioSourceTest, PlayRestartsFromTheStartAndStopRewinds) {
    eng::AudioSource& s = source();
    s.play();
    frames(4);
    EXPECT_NEAR(s.time(), 0.4, 1e-6);
    // Calling play() on a playing source restarts it at once, before another frame runs.
    s.play();
    EXPECT_DOUBLE_EQ(s.time(), 0.0);
    frames(2);
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_DOUBLE_EQ(s.time(), 0.0);
    frames(3);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, PauseHoldsThePositionUntilUnpaused) {
    eng::AudioSource& s = source();
    s.play();
    frames(3);
    s.pause();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(s.isPaused());
    // These five frames must add nothing: the position stays at 0.3, and the two frames after
    // unPause() bring it to 0.5.
    frames(5);
    EXPECT_NEAR(s.time(), 0.3, 1e-6);
    s.unPause();
    frames(2);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.5, 1e-6);
}

TEST_F(AudioSourceTest, OneShotPlaysItsClipOnceOnALoopingSourceAndKeepsTheSourceClip) {
    const eng::AudioClipPtr music = silentClip(10.0, "music");
    const eng::AudioClipPtr shot = silentClip(0.3, "shot");
    eng::AudioSource& s = source(music);
    s.setLoop(true);
    // The shot lasts 0.3 s, so it still plays after two frames and is over after the third,
    // although the source loops.
    s.playOneShot(shot, 0.5f);
    EXPECT_EQ(s.clip(), music);
    frames(2);
    EXPECT_TRUE(s.isPlaying());
    frames(1);
    EXPECT_FALSE(s.isPlaying()) << "a one-shot must not take the source's loop setting";
    s.play();
    // Five seconds pass here, half of the music and far longer than the shot.
    frames(50);
    EXPECT_TRUE(s.isPlaying()) << "play() uses the source's own clip and loop";
}

TEST_F(AudioSourceTest, NothingPlaysWithoutAClipOrFromAnEmptyOne) {
    eng::AudioSource& none = source(nullptr);
    none.play();
    EXPECT_FALSE(none.isPlaying());
    eng::AudioSource& empty = source(silentClip(0.0));
    empty.play();
    EXPECT_FALSE(empty.isPlaying());
}

TEST_F(AudioSourceTest, DestroyingTheObjectStopsTheSourceAndFreesItsVoice) {
    eng::AudioSource& s = source();
    // A looping clip doesn't end by itself, so the voice can only come free through the
    // destruction below.
    s.setLoop(true);
    s.play();
    EXPECT_EQ(engine.audio().voicesInUse(), 1u);
    engine.scene().destroy(s.gameObject());
    // Destruction is carried out at the end of a frame, so the voice count is checked after one
    // has run.
    frames(1);
    EXPECT_EQ(engine.audio().voicesInUse(), 0u);
}

TEST_F(AudioSourceTest, ADisabledSourceOrOneOnAnInactiveObjectIsSilent) {
    eng::AudioSource& s = source();
    s.setLoop(true);
    s.play();
    s.setEnabled(false);
    EXPECT_FALSE(s.isPlaying()) << "disabling stops it";
    // A source plays only while it is enabled and its object is active. Calls to play() in between
    // are dropped, not remembered: each return to a playable state needs a new play().
    s.play();
    EXPECT_FALSE(s.isPlaying());
    s.setEnabled(true);
    s.gameObject().setActive(false);
    s.play();
    EXPECT_FALSE(s.isPlaying());
    s.gameObject().setActive(true);
    s.play();
    EXPECT_TRUE(s.isPlaying());
}

TEST_F(AudioSourceTest, VolumeAndPitchAreKeptInRange) {
    eng::AudioSource& s = source();
    s.setVolume(1.7f);
    EXPECT_EQ(s.volume(), 1.0f);
    s.setVolume(-0.2f);
    EXPECT_EQ(s.volume(), 0.0f);
    s.setVolume(0.4f);
    // NaN leaves the last good volume of 0.4 in place instead of being clamped to an end.
    s.setVolume(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(s.volume(), 0.4f);
    s.setPitch(0.0f);
    EXPECT_EQ(s.pitch(), eng::AudioSource::kMinPitch);
    s.setPitch(100.0f);
    EXPECT_EQ(s.pitch(), eng::AudioSource::kMaxPitch);
}

TEST(AudioSourceWithoutEngine, PlaysNothingAndDoesNotCrash) {
    eng::Time time;
    // This scene is built by hand around its own clock, so no engine has offered it an audio
    // service. The play calls must then do nothing.
    eng::Scene scene(time);
    auto& s = scene.createObject("bare").addComponent<eng::AudioSource>();
    s.setClip(silentClip(1.0));
    s.play();
    s.playOneShot(silentClip(0.1));
    EXPECT_FALSE(s.isPlaying());
    EXPECT_DOUBLE_EQ(s.time(), 0.0);
}

} // namespace
