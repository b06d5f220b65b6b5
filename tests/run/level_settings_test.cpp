// A level scene's set-up: loops at the saved volumes, help or main menu on entry, the ambience
// one-shots' timing, volume tracking and the pass-through to the current quest's level.
#include "run/level_settings.h"

#include "core/game_parameter.h"
#include "persistence/profile.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "run/level_handler.h"
#include "run/quest_handler.h"
#include "support/case_name.h"
#include "support/globals.h"
#include "support/temp_dir.h"
#include "ui/game_bar_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using game::enumMainMenuState;
using game::LevelSettings;

// Only the clip's length matters to these tests, so the samples are all zero. Their number is
// seconds times kSampleRate with the fraction cut off.
eng::AudioClipPtr clip(const char* name, double seconds) {
    return std::make_shared<const eng::AudioClip>(
        name, 1,
        std::vector<std::int16_t>(static_cast<std::size_t>(seconds * eng::AudioClip::kSampleRate), 0));
}

class LevelSettingsTest : public ::testing::Test {
protected:
    // One thirty-second is exact in binary, so a countdown that loses this much each frame stays
    // exact and can be compared with whole seconds. Thirty-two frames make one second, which is
    // why the loops below are written as 32 times a number of seconds.
    static constexpr double kFrame = 1.0 / 32.0;
    // Declared before the engine and so destroyed after it: the profile's directory is still there
    // while the engine shuts down.
    test::TempDir dir;
    eng::Engine engine;
    // These objects belong to the scene and are not freed here. This pointer is set in the
    // constructor; the ones below stay null until build() has run.
    game::GameParameter* parameters = nullptr;
    game::GameBarManager* bar = nullptr;
    eng::GameObject* help = nullptr;
    eng::GameObject* menu = nullptr;
    eng::AudioSource* music = nullptr;
    eng::AudioSource* ambient = nullptr;
    eng::AudioSource* fx = nullptr;
    LevelSettings* settings = nullptr;

    // The globals are reset and the profile is pointed at the temporary directory before the first
    // component exists, so no component starts with values left by an earlier test. GameParameter
    // is made here and not in build() so that a test can set volumes and state ahead of the first
    // frame.
    LevelSettingsTest() {
        game::resetGlobalsForTest();
        game::ProFile::Configure({dir.path(), 1});
        eng::Scene::BuildBatch batch(engine.scene());
        parameters = &engine.scene().createObject("GameParameter").addComponent<game::GameParameter>();
    }
    // The scene goes first, so that components are torn down while the globals they may use are
    // still in place, and whatever they write on the way out is reset as well.
    ~LevelSettingsTest() override {
        engine.scene().clearAll();
        game::resetGlobalsForTest();
    }

    eng::Scene& scene() { return engine.scene(); }

    // The scene: a bare panel orchestrator with the help and main menu panels, three sources and
    // the settings; `edit` fills in the scene values before the first frame.
    template <typename Edit> void build(Edit edit) {
        {
            // The inner scope ends the batch before frame() is called, so the sources, clips and
            // panels are all assigned by the time the first frame runs.
            eng::Scene::BuildBatch batch(scene());
            eng::GameObject& barObject = scene().createObject("GameBar");
            bar = &barObject.addComponent<game::GameBarManager>();
            help = &scene().createObject("Help", &barObject.transform());
            menu = &scene().createObject("Menu", &barObject.transform());
            // Both panels start hidden, so one that is active after build() was opened by the
            // set-up.
            help->setActive(false);
            menu->setActive(false);
            bar->m_HudHelp = help;
            bar->m_MainMenuBoard = menu;
            eng::GameObject& o = scene().createObject("LevelSettings");
            music = &scene().createObject("Music").addComponent<eng::AudioSource>();
            ambient = &scene().createObject("Ambient").addComponent<eng::AudioSource>();
            fx = &scene().createObject("Fx").addComponent<eng::AudioSource>();
            settings = &o.addComponent<LevelSettings>();
            settings->m_LevelMusicSource = music;
            settings->m_LevelAmbientSource = ambient;
            settings->m_LevelSoundFxSource = fx;
            settings->a_LevelMusic = clip("music", 20.0);
            settings->a_LevelAmbient = clip("wind", 20.0);
            // Called last, so a test can override or clear anything assigned above. It still runs
            // inside the batch, so objects it creates join the same build.
            edit(*settings);
        }
        // One frame has passed when build() returns: the loops have been started and the one-shot
        // countdown is already one frame shorter.
        frame();
    }
    void build() {
        build([](LevelSettings&) {});
    }
    void frame() { engine.runFrame(kFrame); }
};

TEST_F(LevelSettingsTest, LoopsStartAtTheSavedVolumes) {
    // Set before build() because the loops start in its frame. The two values differ so that a
    // source following the wrong volume is noticed.
    parameters->fMusicVolume = 0.3f;
    parameters->fSoundVolume = 0.6f;
    build();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(music->loop());
    EXPECT_FLOAT_EQ(music->volume(), 0.3f);
    EXPECT_EQ(music->clip(), settings->a_LevelMusic);
    EXPECT_TRUE(ambient->isPlaying());
    EXPECT_TRUE(ambient->loop());
    EXPECT_FLOAT_EQ(ambient->volume(), 0.6f);
    EXPECT_FLOAT_EQ(fx->volume(), 0.6f);
    // The effects source gets its volume but has nothing to play, because the default pool of
    // one-shots is empty.
    EXPECT_FALSE(fx->isPlaying());
}

TEST_F(LevelSettingsTest, AMissingClipOrSourceSkipsOnlyThatStep) {
    parameters->fMusicVolume = 0.3f;
    build([](LevelSettings& s) {
        // Here the source exists without a clip: the volume is still applied, but playing is
        // skipped. For the ambience below it is the reverse, a clip without a source.
        s.a_LevelMusic.reset();
        // This clears only the reference held by the settings. The source itself stays in the
        // scene, so the fixture's pointer can still be checked.
        s.m_LevelAmbientSource.reset();
        s.m_LevelSoundFxSource.reset();
        s.SoundClip = {clip("bird", 0.1)};
    });
    EXPECT_FLOAT_EQ(music->volume(), 0.3f);
    EXPECT_FALSE(music->isPlaying());
    EXPECT_FALSE(ambient->isPlaying());
    const float first = settings->nextSoundSfxTime();
    for (int i = 0; i < 32 * 10; ++i)
        frame();
    // Ten seconds of plain countdown would end at exactly first minus 10, for example 5 down to
    // -5. Any higher value means that the time was drawn again at least once, even with no source
    // to play on.
    EXPECT_GT(settings->nextSoundSfxTime(), first - 10.0f) << "one-shots are still scheduled";
}

struct EntryCase {
    int runs;
    bool help;
};

class Entry : public LevelSettingsTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(Entry, ANewPlayerSeesTheHelpOthersTheMainMenu) {
    // Both values are set before build(), since the choice between the panels is made on entry.
    // The state goes on GameParameter here, while the pass-through tests below set the field on
    // the settings.
    game::ProFile::str_PlayerData.i_TotalLevelCount = GetParam().runs;
    parameters->en_MainMenuState = enumMainMenuState::GAME_START_MENU;
    build();
    // Checking both panels catches the case where the two are open together as well as the case
    // where neither is.
    EXPECT_EQ(help->activeSelf(), GetParam().help);
    EXPECT_EQ(menu->activeSelf(), !GetParam().help);
}

// The help is still shown at a count of 1; the main menu takes over from 2.
INSTANTIATE_TEST_SUITE_P(Cases, Entry,
                         ::testing::Values(EntryCase{0, true}, EntryCase{1, true}, EntryCase{2, false}),
                         [](const auto& info) { return "runs" + std::to_string(info.param.runs); });

TEST_F(LevelSettingsTest, OneShotsComeFourToEightSecondsInThenThreeToSevenApartInWholeSeconds) {
    build([](LevelSettings& s) { s.SoundClip = {clip("bird", 0.1), clip("frog", 0.1)}; });
    ASSERT_TRUE(settings->b_UseLevelSoundSfx);
    float due = settings->nextSoundSfxTime();
    // Adding the frame back recovers the number that was drawn: a draw of 5 reads 4.96875 after
    // one frame, and 4.96875 + 0.03125 is exactly 5.
    const float initial = due + static_cast<float>(kFrame); // set up before the first frame
    EXPECT_EQ(initial, std::floor(initial));
    EXPECT_GE(initial, 4.0f);
    EXPECT_LE(initial, 8.0f);
    int played = 0;
    for (int i = 0; i < 32 * 120; ++i) {
        const bool wasPlaying = fx->isPlaying();
        frame();
        const float next = settings->nextSoundSfxTime();
        // The countdown only falls between draws, so a rise marks the frame in which a new time
        // was drawn.
        if (next > due) { // rescheduled this frame: a one-shot was due
            // Reaching zero is not enough, the countdown has to pass it. A previous value of 0
            // gives -0.03125 and passes; a previous value of 0.03125 gives 0 and would be one
            // frame too early.
            EXPECT_LT(due - static_cast<float>(kFrame), 0.0f);
            // The source must have been silent a frame earlier. That holds because the clips last
            // 0.1 seconds and the gaps are at least 3.
            EXPECT_TRUE(fx->isPlaying() && !wasPlaying) << "played at the frame it was due";
            EXPECT_EQ(next, std::floor(next));
            EXPECT_GE(next, 3.0f);
            EXPECT_LE(next, 7.0f);
            ++played;
        }
        due = next;
    }
    // In the slowest case the first comes just after 8 seconds and the rest just over 7 apart,
    // which still gives sixteen in 120 seconds, so the bound has one to spare.
    EXPECT_GE(played, 15) << "120 seconds at most 7 apart";
    EXPECT_FLOAT_EQ(fx->volume(), parameters->fSoundVolume);
}

TEST_F(LevelSettingsTest, AnEmptyPoolNeverPlays) {
    build();
    EXPECT_FALSE(settings->b_UseLevelSoundSfx);
    // Twenty seconds is well past the latest first one-shot, which would be due after 8.
    for (int i = 0; i < 32 * 20; ++i) {
        frame();
        ASSERT_FALSE(fx->isPlaying());
    }
}

TEST_F(LevelSettingsTest, AnEmptyEntryInThePoolPlaysNothingButKeepsTheSchedule) {
    // A pool holding one null clip is not empty, so the countdown runs, but each draw finds
    // nothing to play.
    build([](LevelSettings& s) { s.SoundClip = {nullptr}; });
    int rescheduled = 0;
    float due = settings->nextSoundSfxTime();
    for (int i = 0; i < 32 * 30; ++i) {
        frame();
        ASSERT_FALSE(fx->isPlaying());
        rescheduled += settings->nextSoundSfxTime() > due ? 1 : 0;
        due = settings->nextSoundSfxTime();
    }
    // With the longest waits the draws fall at about 8, 15, 22 and 29 seconds, so four fit into
    // the 30 and three is a cautious bound.
    EXPECT_GE(rescheduled, 3);
}

TEST_F(LevelSettingsTest, AVolumeChangeReachesEverySourceAndTheRunSoundsWithinOneFrame) {
    eng::AudioSource* engineSound = nullptr;
    eng::AudioSource* rocket = nullptr;
    build([&](LevelSettings&) {
        eng::GameObject& o = scene().createObject("LevelHandler");
        // The engine source sits on the handler's own object and is added before the handler. No
        // field is set for it, unlike the rocket source, which is handed over by name.
        engineSound = &o.addComponent<eng::AudioSource>();
        rocket = &scene().createObject("Rocket").addComponent<eng::AudioSource>();
        auto& level = o.addComponent<game::LevelHandler>();
        level.a_RocketBooster = rocket;
    });
    parameters->fMusicVolume = 0.15f;
    parameters->fSoundVolume = 0.35f;
    frame();
    EXPECT_FLOAT_EQ(music->volume(), 0.15f);
    EXPECT_FLOAT_EQ(ambient->volume(), 0.35f);
    EXPECT_FLOAT_EQ(fx->volume(), 0.35f);
    EXPECT_FLOAT_EQ(engineSound->volume(), 0.35f);
    EXPECT_FLOAT_EQ(rocket->volume(), 0.35f);

    parameters->fMusicVolume = 0.9f; // music alone leaves the effects as they are
    // A value that neither parameter holds: if a music change also rewrote the effects, this
    // source would go back to 0.35.
    rocket->setVolume(0.5f);
    frame();
    EXPECT_FLOAT_EQ(music->volume(), 0.9f);
    EXPECT_FLOAT_EQ(rocket->volume(), 0.5f);
}

// The pass-through scene: GAME_START loads the current quest's level.
struct PassCase {
    std::string name;
    std::vector<std::string> quests;
    // Written to the profile as the current level before the scene is built; it may lie outside
    // the list.
    int index;
    std::string loaded; // "" for none
};

class PassThrough : public LevelSettingsTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(PassThrough, LoadsTheCurrentQuestsLevelOnce) {
    const PassCase& c = GetParam();
    int builds = 0;
    // The scenes are registered before build(), because its first frame may already ask for one.
    // The shared counter shows how often a level was really built.
    for (const char* name : {"Meadow", "Canyon"})
        engine.scenes().registerScene(name, [&builds](eng::Scene&) { ++builds; });
    game::ProFile::str_PlayerData.i_CurentLevel = c.index;
    eng::log::Capture log;
    build([&](LevelSettings& s) {
        s.en_MainMenuState = enumMainMenuState::GAME_START;
        // The quest list is created in the same batch as the settings, so it is filled before they
        // first look for a level.
        auto& quests = scene().createObject("Quests").addComponent<game::QuestHandler>();
        for (const std::string& level : c.quests)
            quests.m_QuestList.push_back(game::Quest{0, level, "", "", 0.0f, 0});
    });
    // Extra frames give a request that is repeated every frame the chance to show up in the
    // counter or the log.
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_EQ(engine.scenes().activeScene(), c.loaded);
    EXPECT_EQ(builds, c.loaded.empty() ? 0 : 1);
    if (!c.loaded.empty()) {
        // The parameters are read after the scene change, so this check relies on GameParameter
        // outliving the scene that asked for the load.
        EXPECT_EQ(parameters->s_NextLevel, c.loaded);
    }
    EXPECT_LE(log.count("is not registered"), 1u) << "asked once, not once per frame";
}

// Index 7 in a list of two falls back to the first entry, Meadow, and not to the last one.
INSTANTIATE_TEST_SUITE_P(
    Cases, PassThrough,
    ::testing::Values(PassCase{"second quest", {"Meadow", "Canyon"}, 1, "Canyon"},
                      PassCase{"index past the list plays the first", {"Meadow", "Canyon"}, 7, "Meadow"},
                      PassCase{"empty list loads nothing", {}, 0, ""}),
    [](const auto& info) { return test::caseName(info.param.name); });

TEST_F(LevelSettingsTest, APassThroughToAnUnknownSceneAsksOnce) {
    eng::log::Capture log;
    build([&](LevelSettings& s) {
        s.en_MainMenuState = enumMainMenuState::GAME_START;
        auto& quests = scene().createObject("Quests").addComponent<game::QuestHandler>();
        quests.m_QuestList.push_back(game::Quest{0, "Nowhere", "", "", 0.0f, 0});
    });
    for (int i = 0; i < 5; ++i)
        frame();
    // No scene is registered in this test, so each request would log one line. Exactly one after
    // six frames means that the settings asked, failed and did not try again.
    EXPECT_EQ(log.count("is not registered"), 1u);
}

} // namespace
