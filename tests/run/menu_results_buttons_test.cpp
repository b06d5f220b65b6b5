// The results buttons: banking, level advance, save and the next scene; the continue in place; the
// kick banner; and the rewarded-video button, which pays only for the video it started.
#include "run/menu_results_buttons.h"

#include "ads/ads_handler.h"
#include "core/coins.h"
#include "platform/log/log.h"
#include "platform/ui/finder.h"
#include "run/level_handler.h"
#include "run/quest_handler.h"
#include "support/case_name.h"
#include "support/ui_fixture.h"
#include "ui/game_bar_manager.h"
#include "ui/menu_results_panel.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using game::enumLevelHandlerState;
using game::enumMainMenuState;

// Three quests, each a registered scene that records its load and, like every level scene, carries
// the quest list and a run. The panel with its buttons is kept across loads, as the orchestrator's
// panels are.
class ResultsButtons : public test::UiTest {
protected:
    // The position in this list is the level number: 0 is Meadow, 1 is Canyon and 2 is Glacier.
    // Expected scenes in the cases below follow from it.
    const std::vector<std::string> kQuests{"Meadow", "Canyon", "Glacier"};
    std::vector<std::string> loaded;
    game::GameBarManager* bar = nullptr;
    eng::GameObject* resultsPanel = nullptr;
    eng::GameObject* hud = nullptr;

    ResultsButtons() {
        for (const std::string& name : kQuests)
            engine.scenes().registerScene(name, [this, name](eng::Scene& s) {
                loaded.push_back(name);
                levelScene(s);
            });
        eng::Scene::BuildBatch batch(scene());
        // The starting scene gets the same content by a direct call, not through a registered
        // load, so it does not appear in `loaded`. An empty `loaded` therefore means that no
        // button caused a load.
        levelScene(scene());
        scene().keepAcrossLoads(*root);
        bar = &scene().createObject("GameBar").addComponent<game::GameBarManager>();
        resultsPanel = &panel("Results");
        hud = &panel("Hud");
        // Hidden at the start, so that finding it active later proves the continue brought it
        // back.
        hud->setActive(false);
        bar->m_HudMenuBotton = hud;
    }

    void levelScene(eng::Scene& s) {
        auto& quests = s.createObject("Quests").addComponent<game::QuestHandler>();
        for (const std::string& name : kQuests)
            quests.m_QuestList.push_back(game::Quest{0, name, "", "", 0.0f, 0});
        s.createObject("Level").addComponent<game::LevelHandler>();
    }
    // Reads the handler through its static instance, because a load replaces the level object.
    // Without a handler it reports LEVEL_IDLE, so a comparison with another state simply fails
    // instead of dereferencing null.
    enumLevelHandlerState runState() const {
        return game::LevelHandler::instace ? game::LevelHandler::instace->en_LevelHandlerState
                                           : enumLevelHandlerState::LEVEL_IDLE;
    }

    game::structPlayerData& record() { return game::ProFile::str_PlayerData; }

    // The player's slot as the store holds it now.
    game::structPlayerData stored() {
        // Loading goes through the same globals the game works on, so the working record is set
        // aside and put back. Tests can then look at the store in mid-flow without losing unsaved
        // changes in record().
        const game::structPlayerData working = record();
        game::ProFile::LoadProFile();
        const auto& p = game::ProFile::str_ProFileData;
        game::structPlayerData slot = p.strPlayerData.at(static_cast<std::size_t>(p.iCurentPlayer));
        game::ProFile::str_PlayerData = working;
        return slot;
    }

    // A finished run: `runCoins` earned, `saved` in the record, at quest `level`.
    void runEnded(bool failed, int runCoins, int saved, int level) {
        parameters->bTaskFail = failed;
        parameters->iCurentCoins = runCoins;
        parameters->iScores = 33;
        record().iCoins = saved;
        record().i_CurentLevel = level;
        record().i_CurentSubLevel = 0;
        record().i_TotalLevelCount = 5;
        game::ProFile::SaveCurentPlayer();
        game::ProFile::SaveProFile();
    }

    // Puts a T on a new button in the results panel and runs one frame so that it is set up before
    // use. Tests set the reward flags on the returned component afterwards, so those flags have to
    // be read at click time.
    template <typename T> T& buttonWith(const char* name) {
        T* component = nullptr;
        {
            eng::Scene::BuildBatch batch(scene());
            component = &button(name, resultsPanel).gameObject().template addComponent<T>();
            component->ClosePanel_1 = resultsPanel;
        }
        frame();
        return *component;
    }
    // Clicks as a finger would; the one button shown at a time is the one pressed.
    void click(eng::Component& c) {
        for (const auto& o : scene().objects())
            if (auto* b = o->getComponent<eng::ui::Button>())
                b->gameObject().setActive(b == c.gameObject().getComponent<eng::ui::Button>());
        ASSERT_TRUE(eng::ui::click(engine.ui(), *c.gameObject().getComponent<eng::ui::Button>()))
            << c.gameObject().name();
    }
};

struct NextCase {
    std::string name;
    bool failed;
    bool coinsReward;
    bool exitToMenu;
    int runCoins;
    int level;
    int coinsAfter; // saved 100 before
    int levelAfter;
    std::string scene;
};

class NextLevel : public ResultsButtons, public ::testing::WithParamInterface<NextCase> {};

TEST_P(NextLevel, BanksAdvancesSavesAndLoadsTheQuestsLevel) {
    const NextCase& c = GetParam();
    auto& next = buttonWith<game::Menu_NextLevel>("Next");
    next.b_CoinsReward = c.coinsReward;
    next.b_ExitToMainMenu = c.exitToMenu;
    // Called after the button is built and before the click, so the click finds a finished run
    // with 100 coins both in the record and in the store.
    runEnded(c.failed, c.runCoins, 100, c.level);
    click(next);
    frame();

    EXPECT_EQ(record().iCoins, c.coinsAfter);
    EXPECT_EQ(record().i_CurentLevel, c.levelAfter);
    EXPECT_EQ(record().i_CurentSubLevel, 0);
    // The total starts at 5 and counts wins, so a failed run leaves it alone.
    EXPECT_EQ(record().i_TotalLevelCount, c.failed ? 5 : 6);
    // runEnded sets the level in the record but not here. A win copies the new level across, while
    // a failed run leaves the initial 0.
    EXPECT_EQ(parameters->i_CurentLevel, c.failed ? 0 : c.levelAfter);
    EXPECT_EQ(parameters->iCurentCoins, 0);
    // A win keeps the score of 33, and a failed run clears it.
    EXPECT_EQ(parameters->iScores, c.failed ? 0 : 33);
    // Leaving for the main menu still loads the quest's scene; the flag changes which menu state
    // is set.
    EXPECT_EQ(parameters->en_MainMenuState,
              c.exitToMenu ? enumMainMenuState::GAME_START_MENU : enumMainMenuState::GAME_PLAY_MENU);
    EXPECT_FALSE(resultsPanel->activeSelf());
    // Comparing the whole list also catches a second load, not just a wrong one.
    EXPECT_EQ(loaded, std::vector<std::string>{c.scene});
    EXPECT_EQ(parameters->s_NextLevel, c.scene);
    // For a win this proves the save took place. For a failed run the values equal those runEnded
    // stored, so the test after this one checks separately that nothing is saved.
    const game::structPlayerData onDisk = stored();
    EXPECT_EQ(onDisk.iCoins, c.coinsAfter);
    EXPECT_EQ(onDisk.i_CurentLevel, c.levelAfter);
}

// Saved coins start at 100. A win with 40 run coins gives 140, or 100 + 2 * 40 = 180 with the
// coins reward, and a failed run stays at 100. Winning at level 2 would lead to 3, past the last
// quest, so this button wraps to 1, which is Canyon. A failed run at level 2 loads Glacier again.
INSTANTIATE_TEST_SUITE_P(
    Cases, NextLevel,
    ::testing::Values(NextCase{"won", false, false, false, 40, 0, 140, 1, "Canyon"},
                      NextCase{"won with coins twice", false, true, false, 40, 0, 180, 1, "Canyon"},
                      NextCase{"no run coins", false, false, false, 0, 0, 100, 1, "Canyon"},
                      NextCase{"last quest wraps to 1", false, false, false, 40, 2, 140, 1, "Canyon"},
                      NextCase{"won to the main menu", false, false, true, 40, 1, 140, 2, "Glacier"},
                      NextCase{"failed reloads the level", true, false, false, 40, 2, 100, 2, "Glacier"},
                      NextCase{"failed ignores coins twice", true, true, false, 40, 2, 100, 2, "Glacier"}),
    [](const auto& info) { return test::caseName(info.param.name); });

TEST_F(ResultsButtons, AFailedRunLeftThroughNextSavesNothing) {
    auto& next = buttonWith<game::Menu_NextLevel>("Restart");
    runEnded(true, 40, 100, 1);
    record().iCoins = 999; // an unsaved change must stay unsaved
    click(next);
    frame();
    EXPECT_EQ(stored().iCoins, 100);
}

TEST_F(ResultsButtons, BankingStopsAtTheLargestCoinCount) {
    auto& next = buttonWith<game::Menu_NextLevel>("Next");
    next.b_CoinsReward = true;
    // Both doubling the run coins and adding them to the balance would pass the int limit, so each
    // step has to be held at the maximum.
    runEnded(false, std::numeric_limits<int>::max() - 5, std::numeric_limits<int>::max() - 5, 0);
    click(next);
    EXPECT_EQ(record().iCoins, std::numeric_limits<int>::max());
}

TEST_F(ResultsButtons, TheRecoveryButtonContinuesInPlaceWithoutSavingOrLoading) {
    auto& next = buttonWith<game::Menu_NextLevel>("Continue");
    next.b_Recovery = true;
    runEnded(true, 40, 100, 1);
    // Differs from the stored 100, so a save made by the continue would show in the last check.
    record().iCoins = 999;
    click(next);
    frame();
    EXPECT_EQ(runState(), enumLevelHandlerState::LEVEL_WAIT_RECOVERY);
    EXPECT_TRUE(bar->b_UseRecovery);
    EXPECT_TRUE(hud->activeSelf()) << "back on the run HUD";
    EXPECT_FALSE(resultsPanel->activeSelf());
    // The continue neither banks nor clears the run's coins, as the same run goes on earning.
    EXPECT_EQ(parameters->iCurentCoins, 40);
    EXPECT_TRUE(loaded.empty());
    EXPECT_EQ(stored().iCoins, 100);
}

TEST_F(ResultsButtons, WithoutAQuestListNothingLoadsButTheWinIsStillBanked) {
    // The quest handler registers its instance while the scene runs, so a frame is needed before
    // it can be found and destroyed. The second frame carries out the destruction and clears the
    // instance.
    frame();
    ASSERT_NE(game::QuestHandler::instance, nullptr);
    scene().destroy(game::QuestHandler::instance->gameObject());
    frame();
    ASSERT_EQ(game::QuestHandler::instance, nullptr);
    auto& next = buttonWith<game::Menu_NextLevel>("Next");
    runEnded(false, 40, 100, 1);
    eng::log::Capture log;
    click(next);
    frame();
    EXPECT_TRUE(loaded.empty());
    EXPECT_EQ(stored().iCoins, 140);
    // With three quests level 1 also leads to 2, so the number matches the normal case. What
    // differs is that no scene name can be looked up, hence the empty `loaded` and the log entry.
    EXPECT_EQ(record().i_CurentLevel, 2) << "no list to wrap against";
    EXPECT_TRUE(log.contains("No quest list"));
}

// --- The kick banner ---------------------------------------------------------------------------

class KickPower : public ResultsButtons, public ::testing::WithParamInterface<game::enumKickResult> {};

TEST_P(KickPower, ShowsTheBannerOfTheResultAndRestartsItsTweens) {
    game::Menu_KickPower* kick = nullptr;
    eng::ui::Label* text = nullptr;
    eng::ui::TweenColor* colour = nullptr;
    eng::ui::TweenScale* scale = nullptr;
    std::vector<eng::GameObject*> banners;
    {
        eng::Scene::BuildBatch batch(scene());
        eng::GameObject& kickObject = panel("Kick");
        kick = &kickObject.addComponent<game::Menu_KickPower>();
        text = &label("Banner", &kickObject);
        colour = &quietTween<eng::ui::TweenColor>(text->gameObject());
        colour->from = {1.0f, 1.0f, 1.0f, 0.0f};
        colour->to = {1.0f, 0.8f, 0.1f, 1.0f};
        scale = &quietTween<eng::ui::TweenScale>(text->gameObject());
        kick->m_Results = &text->gameObject();
        // The order has to match the values of enumKickResult, because the result is used as an
        // index into m_KickResult. KICK_PERFECT shows the first banner and KICK_NONE the last.
        for (const char* name : {"Perfect", "Good", "Early", "Late", "None"}) {
            banners.push_back(&panel(name, &kickObject));
            kick->m_KickResult.emplace_back(banners.back());
        }
    }
    frame();
    // Lets the tween play out until it switches itself off. Otherwise the later check for an
    // enabled tween could pass without any restart.
    colour->setEnabled(true);
    frames(20); // a showing that ran to its end
    ASSERT_FALSE(colour->enabled());
    // An opaque colour stands in for what an earlier showing left behind. The reset has to return
    // the label to the tween's `from`, whose alpha is 0, or the old text would flash up first.
    text->color = {0.2f, 0.2f, 0.2f, 1.0f};

    // The banner is chosen from the level handler's result, so it has to be set before
    // ResetKickPower.
    game::LevelHandler::instace->en_KickResult = GetParam();
    kick->ResetKickPower();
    const int shown = static_cast<int>(GetParam());
    // Goes through all the banners, so one left active beside the right one also fails.
    for (int i = 0; i < game::kKickResultCount; ++i)
        EXPECT_EQ(banners[static_cast<std::size_t>(i)]->activeSelf(), i == shown) << i;
    EXPECT_TRUE(colour->enabled());
    EXPECT_TRUE(scale->enabled());
    EXPECT_EQ(text->color.a, 0.0f) << "starts clear";

    kick->HideKickPower();
    EXPECT_FALSE(kick->gameObject().activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Cases, KickPower,
                         ::testing::Values(game::enumKickResult::KICK_PERFECT,
                                           game::enumKickResult::KICK_GOOD, game::enumKickResult::KICK_EARLY,
                                           game::enumKickResult::KICK_LATE, game::enumKickResult::KICK_NONE));

// --- The rewarded-video button ------------------------------------------------------------------

class Rewarded : public ResultsButtons {
protected:
    Rewarded() {
        eng::AdServiceSettings s = game::adServiceSettings(eng::AdBehaviour::Ready);
        // Without a delay the adverts are ready after a couple of frames, which rewardButton
        // relies on.
        s.readyDelay = 0.0;
        engine.ads().configure(s);
        eng::Scene::BuildBatch batch(scene());
        scene().createObject("Ads").addComponent<game::AdsHandler>();
    }

    // Sets the flags after the button exists, then waits two frames for the advert service to
    // become ready. A click before that would have no video to show.
    game::Menu_Rewarded& rewardButton(const char* name, bool coins, bool recovery) {
        auto& r = buttonWith<game::Menu_Rewarded>(name);
        r.b_CoinsReward = coins;
        r.b_RecoveryReward = recovery;
        frames(2);
        EXPECT_TRUE(engine.ads().isReady("rewardedVideo"));
        return r;
    }
    // Ends the advert on screen: watched to the end, or left early.
    void endAdvert(eng::ShowResult how) {
        frame(); // the show request is served
        ASSERT_TRUE(engine.ads().overlay().visible);
        if (how == eng::ShowResult::Finished) {
            // The limit keeps a video that can never be closed from hanging the test; pressClose
            // then fails the assertion below.
            for (int i = 0; i < 400 && !engine.ads().overlay().closeAllowed; ++i)
                frame();
            ASSERT_TRUE(engine.ads().pressClose());
        } else {
            ASSERT_TRUE(engine.ads().pressBack());
        }
        frame(); // the report arrives
        frame(); // a scene load takes effect
    }
};

struct RewardCase {
    std::string name;
    bool coins;
    bool recovery;
    bool failed;
    int level;
    eng::ShowResult video;
    int coinsAfter;  // in the record; saved 100 and 40 run coins before
    int storedAfter; // in the store
    int levelAfter;
    std::vector<std::string> scenes;
    bool continued;
};

class RewardFlow : public Rewarded, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardFlow, PaysForAWatchedVideoAndOtherwiseLeadsOn) {
    const RewardCase& c = GetParam();
    auto& reward = rewardButton("Reward", c.coins, c.recovery);
    runEnded(c.failed, 40, 100, c.level);
    // A non-zero start shows both outcomes: a watched video sets the counter back to 0, and a
    // skipped one leaves 4.
    parameters->iVideoRewardsCounter = 4;
    eng::log::Capture log;
    click(reward);
    EXPECT_TRUE(log.contains("StartRewarded()"));
    endAdvert(c.video);

    EXPECT_EQ(record().iCoins, c.coinsAfter);
    // Compared apart from the record, since an amount that was paid but not saved would look right
    // in memory.
    EXPECT_EQ(stored().iCoins, c.storedAfter);
    EXPECT_EQ(record().i_CurentLevel, c.levelAfter);
    EXPECT_EQ(loaded, c.scenes);
    EXPECT_EQ(runState() == enumLevelHandlerState::LEVEL_WAIT_RECOVERY, c.continued);
    EXPECT_EQ(parameters->iVideoRewardsCounter, c.video == eng::ShowResult::Finished ? 0 : 4);
    EXPECT_FALSE(resultsPanel->activeSelf());
    // A continue keeps the run's 40 coins because the run has not ended. Otherwise they are banked
    // or lost, and the count is empty either way.
    if (c.continued) {
        EXPECT_TRUE(bar->b_UseRecovery);
        EXPECT_EQ(parameters->iCurentCoins, 40) << "the run goes on with its coins";
    } else {
        EXPECT_EQ(parameters->iCurentCoins, 0);
    }
}

using eng::ShowResult;
// A watched x3 video adds a bonus of 3 * 40 = 120 to the run's own 40, so 100 becomes 260. On a
// failed run the 40 is lost and the bonus stays, giving 220. A skipped video after a win banks the
// plain 40. Past the last quest this button wraps to 0, which is Meadow, unlike the next-level
// button. A skipped continue reloads the failed level.
INSTANTIATE_TEST_SUITE_P(
    Cases, RewardFlow,
    ::testing::Values(
        RewardCase{"x3 watched", true, false, false, 0, ShowResult::Finished, 260, 260, 1, {"Canyon"}, false},
        RewardCase{"x3 skipped", true, false, false, 0, ShowResult::Skipped, 140, 140, 1, {"Canyon"}, false},
        RewardCase{"x3 on the last quest wraps to 0",
                   true,
                   false,
                   false,
                   2,
                   ShowResult::Finished,
                   260,
                   260,
                   0,
                   {"Meadow"},
                   false},
        RewardCase{"continue watched", false, true, true, 1, ShowResult::Finished, 100, 100, 1, {}, true},
        RewardCase{
            "continue skipped", false, true, true, 1, ShowResult::Skipped, 100, 100, 1, {"Canyon"}, false},
        RewardCase{"x3 on a failed run keeps the bonus",
                   true,
                   false,
                   true,
                   1,
                   ShowResult::Finished,
                   220,
                   220,
                   1,
                   {"Canyon"},
                   false}),
    [](const auto& info) { return test::caseName(info.param.name); });

// The win panel's video button shows a total; a watched video must bank exactly that, and leading on
// without it the run's own coins, which the Coins tile shows.
class VideoTotal : public Rewarded, public ::testing::WithParamInterface<int> {};

TEST_P(VideoTotal, TheButtonsTotalIsWhatAWatchedVideoBanks) {
    const int runCoins = GetParam();
    auto& reward = rewardButton("Reward", true, false);
    eng::ui::Label* total = nullptr;
    eng::ui::Label* coins = nullptr;
    game::Menu_HudResultsPanel* panelNumbers = nullptr;
    {
        eng::Scene::BuildBatch batch(scene());
        panelNumbers = &resultsPanel->addComponent<game::Menu_HudResultsPanel>();
        total = &label("Total", resultsPanel);
        coins = &label("Coins", resultsPanel);
        panelNumbers->sX3_CurentCoins = total;
        panelNumbers->sCurentCoins = coins;
    }
    frame();
    // The panel reads the run's coins when it is reset, so they have to be in place first. They
    // also have to be read before the click, as banking empties them.
    runEnded(false, runCoins, 100, 0);
    panelNumbers->ResetResultPanel();
    click(reward);
    endAdvert(eng::ShowResult::Finished);
    // The balance began at 100, so the difference is what was paid. The label must hold the bare
    // number for this to match.
    EXPECT_EQ(std::to_string(record().iCoins - 100), total->text());
    EXPECT_EQ(std::stoi(total->text()), game::kVideoRunCoinsTimes * std::stoi(coins->text()));
}

// With 0 the total is 0 as well, and with 525 it is four times that, 2100.
INSTANTIATE_TEST_SUITE_P(Cases, VideoTotal, ::testing::Values(0, 40, 525));

TEST_F(Rewarded, AShowThatFailsLeadsOnWithoutAReward) {
    // Replaces the fixture's settings before the button is made. The service still reports ready,
    // so the failure comes from the show itself and not from a missing advert.
    engine.ads().configure([] {
        eng::AdServiceSettings s = game::adServiceSettings(eng::AdBehaviour::Fail);
        s.readyDelay = 0.0;
        return s;
    }());
    auto& reward = rewardButton("Reward", true, false);
    runEnded(false, 40, 100, 0);
    click(reward);
    frames(3);
    // The same 100 + 40 as for a skipped video: a failed show must not cost the player the run's
    // coins or block the way to the next level.
    EXPECT_EQ(record().iCoins, 140);
    EXPECT_EQ(loaded, std::vector<std::string>{"Canyon"});
}

TEST_F(Rewarded, AnInterstitialsEndNeverPays) {
    auto& reward = rewardButton("Reward", true, false);
    runEnded(false, 40, 100, 0);
    // Shown directly and not through the button, so its end reaches the handler while the button
    // is not waiting for anything.
    engine.ads().show("video");
    frame();
    ASSERT_TRUE(engine.ads().overlay().visible);
    for (int i = 0; i < 400 && !engine.ads().overlay().closeAllowed; ++i)
        frame();
    ASSERT_TRUE(engine.ads().pressClose());
    frames(2);
    EXPECT_EQ(record().iCoins, 100);
    EXPECT_TRUE(loaded.empty());
    EXPECT_FALSE(reward.waitingForVideo());

    // Not even while this button has a video of its own under way.
    click(reward);
    frame();
    ASSERT_TRUE(reward.waitingForVideo());
    // Reports a finished video under the other placement while the button is waiting. It has to
    // check the placement as well as its own waiting flag, or this would pay out and end the wait
    // too early.
    reward.onAdsFinish("video", eng::ShowResult::Finished);
    EXPECT_EQ(record().iCoins, 100);
    EXPECT_TRUE(reward.waitingForVideo());
    engine.ads().pressBack();
    frames(2);
    EXPECT_EQ(record().iCoins, 140) << "its own skipped video banks the run once";
}

TEST_F(Rewarded, ASecondButtonsVideoNeverPaysThisButtonsReward) {
    auto& first = rewardButton("Reward", true, false);
    auto& second = rewardButton("Continue", false, true);
    runEnded(false, 40, 100, 0);
    click(first);
    // After this the first button must have stopped listening. If it still reacted, the video
    // started by the second button would also pay its x3.
    endAdvert(ShowResult::Finished);
    ASSERT_EQ(record().iCoins, 260);
    ASSERT_FALSE(first.waitingForVideo());

    // A new run ends; the other button's watched video pays only its own reward.
    runEnded(true, 40, 260, 1);
    // The first button closed the panel, and a button inside an inactive panel cannot be clicked.
    resultsPanel->setActive(true);
    loaded.clear();
    click(second);
    endAdvert(ShowResult::Finished);
    // A continue gives no coins, so the balance stays at the 260 that runEnded stored.
    EXPECT_EQ(record().iCoins, 260) << "no x3 from the first button";
    EXPECT_TRUE(loaded.empty()) << "the continue stays in the level";
    EXPECT_EQ(runState(), enumLevelHandlerState::LEVEL_WAIT_RECOVERY);
}

TEST_F(Rewarded, StartingTwiceListensOnceAndPaysOnce) {
    auto& reward = rewardButton("Reward", true, false);
    runEnded(false, 40, 100, 0);
    click(reward);
    frame();
    engine.ads().pressBack(); // left early: banks once, loads the next level
    frames(2);
    ASSERT_EQ(record().iCoins, 140);
    // Sets up a second win at level 1 with the balance left by the first, so the same button goes
    // through its whole start and finish again.
    runEnded(false, 40, 140, 1);
    loaded.clear();
    resultsPanel->setActive(true);
    click(reward);
    endAdvert(ShowResult::Finished);
    // The second run pays 4 * 40 = 160 on top of the 140, once.
    EXPECT_EQ(record().iCoins, 140 + 160);
    EXPECT_EQ(loaded, std::vector<std::string>{"Glacier"}) << "one lead-on, not two";
}

} // namespace
