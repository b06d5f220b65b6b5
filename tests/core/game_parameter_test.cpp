/*
 * Checks how the global game state is created from the stored player record and how it outlives
 * scene changes. The tests shape the stored slot first and create the component afterwards,
 * because creation copies the record into the component's fields and into the current player. From
 * then on the slot and the current player are separate copies that meet again only through a save
 * or a load. Profile and component are reached through static members, so the fixture resets them
 * around a test and keeps the files in a temporary folder.
 */
#include "core/game_parameter.h"
#include "core/keep_across_scenes.h"
#include "persistence/profile.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/ui/localisation.h"
#include "support/globals.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using game::GameParameter;
using game::ProFile;

class GameParameterTest : public ::testing::Test {
protected:
    // Declared before the engine and so destroyed after it; the folder is still there while the
    // engine shuts down.
    test::TempDir dir;
    eng::Engine engine;

    GameParameterTest() {
        game::resetGlobalsForTest();
        // Must follow the reset and come before any profile call, so that loading and saving
        // happen in the temporary folder.
        ProFile::Configure({dir.path(), 1});
    }
    ~GameParameterTest() override { game::resetGlobalsForTest(); }

    // The stored slot, loaded and initialised, for a test to shape before the global state is created.
    static game::structPlayerData& storedSlot() {
        // Call this before `create`: later changes to the slot no longer reach the fields that
        // creation copied. The reference points into the global profile data, so do not use it
        // after a reset of the globals.
        ProFile::LoadCurentPlayer();
        return ProFile::str_ProFileData.strPlayerData[0];
    }

    GameParameter& create(game::enum_Language language = game::enum_Language::LANGUAGE_EN,
                          bool resetProfile = false) {
        // The batch stays open while the two fields are set and closes on return. The work done at
        // creation reads both of them, so they must be in place before it runs.
        eng::Scene::BuildBatch batch(engine.scene());
        auto& p = engine.scene().createObject("GameParameter").addComponent<GameParameter>();
        p.en_Language = language;
        p.bResetProFile = resetProfile;
        return p;
    }

    int liveInstances() const {
        int n = 0;
        // Objects marked for destruction can still be in the list, so they are skipped; otherwise
        // a second copy on its way out would be counted.
        for (const auto& o : const_cast<eng::Engine&>(engine).scene().objects())
            if (auto* p = o->getComponent<GameParameter>(); p && !p->isDestroying())
                ++n;
        return n;
    }
};

TEST_F(GameParameterTest, CreationCopiesTheRecordAndOptions) {
    auto& slot = storedSlot();
    slot.iCurentLife = 3;
    slot.i_TotalLevelCount = 7;
    slot.i_CurentLevel = 2;
    slot.i_CurentSubLevel = 1;
    slot.iDifficult = 2;
    ProFile::str_ProFileData.OPTONS_dSoundVol = 0.1; // not exact in a float: must be narrowed, not kept
    ProFile::str_ProFileData.OPTONS_dMusicVol = 0.25;
    ProFile::str_ProFileData.OPTONS_iAntiAliasing = 4;
    // Set before creation, because the component takes over the list at that point.
    engine.render().resolutions = {{1280, 720, 60}, {1920, 1080, 60}};

    GameParameter& p = create(game::enum_Language::LANGUAGE_FR);
    EXPECT_EQ(GameParameter::instace, &p);
    EXPECT_TRUE(GameParameter::b_Created);
    EXPECT_EQ(p.iLifePoint, 3);
    EXPECT_EQ(p.i_TotalLevelCount, 7);
    EXPECT_EQ(p.i_CurentLevel, 2);
    EXPECT_EQ(p.i_CurentSubLevel, 1);
    EXPECT_EQ(p.iDifficulty, 2);
    EXPECT_EQ(p.fSoundVolume, 0.1f);
    EXPECT_EQ(p.fMusicVolume, 0.25f);
    EXPECT_EQ(p.iScores, 0);
    EXPECT_EQ(p.iUpdateHut, 1);
    EXPECT_FALSE(p.bTaskFail);
    EXPECT_EQ(engine.localisation().language(), "FR");
    EXPECT_EQ(engine.render().antiAliasing, 4);
    EXPECT_EQ(p.resolutions.size(), 2u);
    EXPECT_TRUE(engine.scene().isKeptAcrossLoads(p.gameObject()));
}

TEST_F(GameParameterTest, LanguageOutsideTheEnumerationLeavesTheLocalisation) {
    // German is set first because it differs from the default argument of `create`: falling back
    // to English would show, while leaving the language alone keeps "DE".
    ASSERT_TRUE(engine.localisation().setLanguage("DE"));
    create(static_cast<game::enum_Language>(7));
    EXPECT_EQ(engine.localisation().language(), "DE");
}

TEST_F(GameParameterTest, SecondCopyFromAReloadedSceneRemovesItselfAndTheFirstKeepsItsValues) {
    // The builder writes 0 coins into the copy it makes, so if the reloaded copy took over, the 55
    // set below would be lost.
    engine.scenes().registerScene("First", [](eng::Scene& s) {
        s.createObject("GameParameter").addComponent<GameParameter>().iCurentCoins = 0;
    });
    ASSERT_TRUE(engine.start("First"));
    GameParameter* first = GameParameter::instace;
    ASSERT_NE(first, nullptr);
    first->iCurentCoins = 55;
    first->s_NextLevel = "Level_02";

    engine.scenes().loadScene("First");
    // The reload is requested above; the frame gives it and the removal of the second copy the
    // chance to happen before the checks.
    engine.runFrame(0.02);
    EXPECT_EQ(GameParameter::instace, first);
    EXPECT_EQ(first->iCurentCoins, 55);
    EXPECT_EQ(first->s_NextLevel, "Level_02");
    EXPECT_EQ(liveInstances(), 1);
    // The carrying object has to go as well, not just its component.
    EXPECT_EQ(engine.scene().objectCount(), 1u);
}

// One row of the help rule: the stored switch and the ten tip flags going in, then the expected
// `isHelpful` and the switch in the current player's record.
struct HelpCase {
    const char* name;
    int showHelp;
    std::array<int, 10> tips; // iShowHelpful_01 .. _10
    bool helpful;
    int showHelpAfter;
};

class HelpTipRule : public GameParameterTest, public ::testing::WithParamInterface<HelpCase> {};

// Help goes off only if the first nine flags are exactly 1. In "all_nine_seen" the tenth is 0 and
// the switch still drops from 1 to 0; a 2 in fifth place keeps help on. A switch of 5 counts as on
// and keeps its value.
TEST_P(HelpTipRule, SwitchesHelpOffOnceAllNineTipsWereSeen) {
    const HelpCase& c = GetParam();
    auto& slot = storedSlot();
    slot.iShowHelp = c.showHelp;
    int* tips[] = {&slot.iShowHelpful_01, &slot.iShowHelpful_02, &slot.iShowHelpful_03, &slot.iShowHelpful_04,
                   &slot.iShowHelpful_05, &slot.iShowHelpful_06, &slot.iShowHelpful_07, &slot.iShowHelpful_08,
                   &slot.iShowHelpful_09, &slot.iShowHelpful_10};
    for (std::size_t i = 0; i < 10; ++i)
        *tips[i] = c.tips[i];

    GameParameter& p = create();
    EXPECT_EQ(p.isHelpful, c.helpful);
    EXPECT_EQ(ProFile::str_PlayerData.iShowHelp, c.showHelpAfter);
    EXPECT_EQ(ProFile::str_ProFileData.strPlayerData[0].iShowHelp, c.showHelp)
        << "the change reaches the slot only at the next save of the current player";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HelpTipRule,
    ::testing::Values(HelpCase{"all_nine_seen", 1, {1, 1, 1, 1, 1, 1, 1, 1, 1, 0}, false, 0},
                      HelpCase{"eight_seen", 1, {1, 1, 1, 1, 1, 1, 1, 1, 0, 0}, true, 1},
                      HelpCase{"a_flag_of_two_is_not_seen", 1, {1, 1, 1, 1, 2, 1, 1, 1, 1, 1}, true, 1},
                      HelpCase{"tenth_is_not_counted", 1, {1, 1, 1, 1, 1, 1, 1, 1, 0, 1}, true, 1},
                      HelpCase{"help_off_ignores_flags", 0, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, false, 0},
                      HelpCase{"any_nonzero_switch_is_on", 5, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true, 5}),
    [](const auto& info) { return std::string(info.param.name); });

// Creation copies the record before it resets the slot. So the current player still has 900 coins
// and level count 12, while the slot is back to 0 and 1; saving the current player now would put
// the old values back.
TEST_F(GameParameterTest, ResetSwitchResetsTheSlotButTheFieldsComeFromTheOldRecord) {
    auto& slot = storedSlot();
    slot.iCoins = 900;
    slot.i_TotalLevelCount = 12;
    GameParameter& p = create(game::enum_Language::LANGUAGE_EN, true);
    EXPECT_EQ(p.i_TotalLevelCount, 12);
    EXPECT_EQ(ProFile::str_PlayerData.iCoins, 900);
    EXPECT_EQ(ProFile::str_ProFileData.strPlayerData[0].iCoins, 0);
    EXPECT_EQ(ProFile::str_ProFileData.strPlayerData[0].i_TotalLevelCount, 1);
}

TEST_F(GameParameterTest, LoadProgressRefusesASlotThatDoesNotExist) {
    GameParameter& p = create();
    eng::log::Capture log;
    // The number just past slot 0, a negative one and a large one. A refused call must leave the
    // current player at 0 and log one line, three in all.
    for (int slot : {1, -1, 1000}) {
        p.LoadProgress(slot);
        EXPECT_EQ(ProFile::str_ProFileData.iCurentPlayer, 0);
    }
    EXPECT_EQ(log.count("player slot"), 3u);

    // A valid slot still works, and a progress save afterwards still reaches the slot.
    ProFile::str_PlayerData.iCoins = 5;
    // Saved before loading, because loading replaces the current player's record with the slot's;
    // without the save the 5 coins would be lost.
    p.SaveProgress();
    p.LoadProgress(0);
    EXPECT_EQ(ProFile::str_PlayerData.iCoins, 5);
}

TEST_F(GameParameterTest, SaveProgressReachesTheStoreAndSurvivesARestart) {
    GameParameter& p = create();
    ProFile::str_PlayerData.iCoins = 321;
    p.SaveProgress();

    // Stands in for a restart: the values in memory are dropped and the same folder is configured
    // again, so the 321 can only come from what was written to it.
    game::resetGlobalsForTest();
    ProFile::Configure({dir.path(), 1});
    ProFile::LoadCurentPlayer();
    EXPECT_EQ(ProFile::str_PlayerData.iCoins, 321);
}

TEST_F(GameParameterTest, PauseAndLevelStatistic) {
    GameParameter& p = create();
    p.Pause(true);
    EXPECT_TRUE(p.pause);
    p.Resume();
    EXPECT_FALSE(p.pause);
    for (int i = 0; i < 10; ++i)
        engine.runFrame(0.1);
    // Ten frames of 0.1 s have put the clock at about 1 s, which becomes the start time. Adding
    // 0.1 repeatedly is not exact, hence the float comparison with tolerance; the spent time is
    // set to zero and compared exactly.
    p.ResetLevelStatistic();
    EXPECT_FLOAT_EQ(game::str_LevelStatistic::fStartTime, 1.0f);
    EXPECT_EQ(game::str_LevelStatistic::fSpendTime, 0.0f);
}

// The rule holds for the component, not per object name: whichever carrier comes first stays and
// later ones remove themselves, even within the same scene.
TEST_F(GameParameterTest, OnlyTheFirstObjectKeptAcrossScenesSurvives) {
    engine.scenes().registerScene("A", [](eng::Scene& s) {
        s.createObject("Global").addComponent<game::KeepAcrossScenes>();
        s.createObject("Other").addComponent<game::KeepAcrossScenes>();
    });
    ASSERT_TRUE(engine.start("A"));
    EXPECT_NE(engine.scene().findObject("Global"), nullptr);
    EXPECT_EQ(engine.scene().findObject("Other"), nullptr) << "a different carrier removes itself too";

    engine.scenes().loadScene("A");
    engine.runFrame(0.02);
    // The reload builds "Global" and "Other" again, and both must give way to the "Global" kept
    // from the first load, which leaves one object.
    EXPECT_EQ(engine.scene().objectCount(), 1u);
    EXPECT_TRUE(engine.scene().isKeptAcrossLoads(*engine.scene().findObject("Global")));
}

} // namespace
