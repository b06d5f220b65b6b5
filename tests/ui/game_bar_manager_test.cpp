// The panel orchestrator with a small set of stand-in panels: one live instance, the HUD refresh flag,
// what each entry to a level shows, the interstitial cadence, the choice of results panel.
#include "ui/game_bar_manager.h"

#include "ads/ads_handler.h"
#include "support/ui_fixture.h"
#include "ui/menu_gauges.h"
#include "ui/menu_results_panel.h"

#include "platform/ui/progress_bar.h"
#include "support/case_name.h"

#include <string>
#include <vector>

namespace {

using game::enumMainMenuState;
using game::GameBarManager;
using game::ProFile;

class GameBarTest : public test::UiTest {
protected:
    GameBarManager* bar = nullptr;
    // None of these pointers has an initial value; the constructor body sets each of them, so a
    // new one must be set there too.
    eng::GameObject *menu, *hudButton, *acceleration, *regular, *hide, *tap, *tapLight, *win, *recovery,
        *restart, *help, *boost, *fadeOut, *fadeIn;
    eng::ui::Label *coins, *records, *level, *menuCoins;

    GameBarTest() {
        // One batch spans the whole constructor, so the manager's fields are assigned and the
        // panels hidden before it closes.
        eng::Scene::BuildBatch batch(scene());
        eng::GameObject& o = scene().createObject("GameBar");
        bar = &o.addComponent<GameBarManager>();
        menu = &panel("MainMenu");
        hudButton = &panel("HudMenuButton");
        acceleration = &panel("HudAcceleration");
        regular = &panel("HudDataRegular");
        hide = &panel("HudDataHide");
        tap = &panel("TapToPlay");
        tapLight = &panel("TapToPlayLight");
        win = &panel("Win");
        recovery = &panel("Recovery");
        restart = &panel("Restart");
        // The results tests read b_Hiden from this component, so a bare widget would not do for
        // these three.
        for (eng::GameObject* results : {win, recovery, restart})
            results->addComponent<game::Menu_HudResultsPanel>();
        help = &panel("Help");
        boost = &panel("Boost");
        auto& gauge = scene().createObject("Bar", &boost->transform()).addComponent<eng::ui::ProgressBar>();
        // The gauge component gets its own bar to drive; the boost test reads the state and time
        // kept in this component.
        boost->addComponent<game::Menu_TimeBar>().m_ProgressBar = &gauge;
        eng::GameObject& faderObject = panel("Fader");
        auto& fader = faderObject.addComponent<game::Menu_ScreenFader>();
        fadeOut = &panel("FadeOut", &faderObject);
        fadeIn = &panel("FadeIn", &faderObject);
        // Both fades start disabled, so a tween found running later was started by the
        // orchestrator.
        quietTween<eng::ui::TweenAlpha>(*fadeOut);
        quietTween<eng::ui::TweenAlpha>(*fadeIn);
        fader.m_FadeOut = fadeOut;
        fader.m_FadeIn = fadeIn;
        coins = &label("Coins");
        records = &label("Records");
        level = &label("Level");
        menuCoins = &label("MenuCoins");

        bar->m_MainMenuBoard = menu;
        bar->m_HudMenuBotton = hudButton;
        bar->m_HudAcceleration = acceleration;
        bar->m_HudDataRegular = regular;
        bar->m_HudDataHide = hide;
        bar->m_TapToPlay = tap;
        bar->m_TapToPlayLight = tapLight;
        bar->m_HudResultsWin = win;
        bar->m_HudResultsRecovery = recovery;
        bar->m_HudResultsRestart = restart;
        bar->m_HudHelp = help;
        bar->m_ScreenFader = &faderObject;
        bar->m_Boost = boost;
        bar->sCurentCoins = coins;
        bar->s_MenuRecords = records;
        bar->s_MenuLevel = level;
        bar->s_MenuCoins = menuCoins;
        // The fade-out panel is missing from this list on purpose of the setup: it stays active,
        // and a test that wants to see it switched on must first switch it off.
        for (eng::GameObject* p : {menu, hudButton, acceleration, regular, hide, tap, tapLight, win, recovery,
                                   restart, help, boost, fadeIn})
            p->setActive(false);
    }

    // Sets up the advert service with the given behaviour and only then creates the handler, so
    // the handler starts with these settings in force. The ready delay is zero, yet callers still
    // run a few frames before they expect an advert.
    void addAds(eng::AdBehaviour behaviour) {
        eng::AdServiceSettings s = game::adServiceSettings(behaviour);
        s.readyDelay = 0.0;
        engine.ads().configure(s);
        eng::Scene::BuildBatch batch(scene());
        scene().createObject("Ads").addComponent<game::AdsHandler>();
    }
};

TEST_F(GameBarTest, ASecondCopyRemovesItsObjectAndTheFirstStaysTheInstance) {
    eng::GameObject* copyObject = nullptr;
    {
        // The inner scope closes the batch before the checks, so the second manager is fully built
        // by then.
        eng::Scene::BuildBatch batch(scene());
        copyObject = &scene().createObject("GameBar");
        copyObject->addComponent<GameBarManager>();
    }
    EXPECT_EQ(GameBarManager::instance, bar);
    EXPECT_TRUE(copyObject->isDestroying());
    EXPECT_TRUE(scene().isKeptAcrossLoads(bar->gameObject()));
    // Destruction is only marked until a frame has run. From here on copyObject must not be used;
    // the lookup by name has to find the first object, although both were called GameBar.
    frame();
    EXPECT_EQ(scene().findObject("GameBar"), &bar->gameObject());
}

// Guards against a stale static pointer: after the object is gone, a later level or test must see
// null.
TEST_F(GameBarTest, TheInstanceIsClearedWhenItsObjectGoes) {
    scene().destroy(bar->gameObject());
    frame();
    EXPECT_EQ(GameBarManager::instance, nullptr);
}

// The menu's coin label shows the stored 100 alone, while the HUD's adds the run's 25 to make 125.
// The level label is one below the stored count, so 4 reads as 3.
TEST_F(GameBarTest, FirstFrameWritesTheMenuLabelsAndTheCoinsOfRecordPlusRun) {
    ProFile::str_PlayerData.iTopScores = 57;
    ProFile::str_PlayerData.i_TotalLevelCount = 4;
    ProFile::str_PlayerData.iCoins = 100;
    parameters->iCurentCoins = 25;
    frame();
    EXPECT_EQ(records->text(), "57");
    EXPECT_EQ(level->text(), "3") << "runs won: the record counts the run under way too";
    EXPECT_EQ(menuCoins->text(), "100");
    EXPECT_EQ(coins->text(), "125");
}

// The sum is 4,000,000,000, past the 32-bit signed limit of 2,147,483,647, so the label must stop
// at that limit rather than wrap round.
TEST_F(GameBarTest, CoinsBeyondTheIntegerRangeShowTheLargestNumberNotANegativeOne) {
    ProFile::str_PlayerData.iCoins = 2'000'000'000;
    parameters->iCurentCoins = 2'000'000'000;
    bar->UpdateGameBar();
    EXPECT_EQ(coins->text(), "2147483647");
}

// One value of the refresh flag before a frame, whether the coin label should change, and the
// flag's value afterwards.
struct HutCase {
    int flag;
    bool refreshed;
    int after;
};

class HudRefresh : public GameBarTest, public ::testing::WithParamInterface<HutCase> {};

TEST_P(HudRefresh, OnlyAFlagOfOneRefreshesTheCoinsAndIsCleared) {
    // The first frame writes the labels anyway, so it has to pass before the coins change;
    // otherwise the cases that expect no refresh would see 40 too.
    frame();
    parameters->iCurentCoins = 40;
    parameters->iUpdateHut = GetParam().flag;
    frame();
    // Comparing two booleans checks both directions: the label must read 40 when a refresh is due
    // and must not when it is not.
    EXPECT_EQ(coins->text() == "40", GetParam().refreshed);
    EXPECT_EQ(parameters->iUpdateHut, GetParam().after);
}

// The value 2 tells a test for exactly one from a test for non-zero: it neither refreshes nor is
// cleared.
INSTANTIATE_TEST_SUITE_P(Flags, HudRefresh,
                         ::testing::Values(HutCase{0, false, 0}, HutCase{1, true, 0}, HutCase{2, false, 2}));

// The menu state on entry, the state expected after it, and which of the two groups of panels
// should be on.
struct EntryCase {
    const char* name;
    enumMainMenuState state;
    enumMainMenuState after;
    bool menuShown;
    bool hudShown;
};

class LevelEntry : public GameBarTest, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(LevelEntry, ShowsTheMenuOrTheRunHudAndAlwaysUncovers) {
    const EntryCase& c = GetParam();
    frame();
    // These lines put things in the opposite of the expected result, so the checks below cannot
    // pass on the fixture's starting values.
    acceleration->setActive(true);
    fadeOut->setActive(false);
    bar->b_UseRecovery = true;
    parameters->en_MainMenuState = c.state;
    bar->SetMainMenu();

    EXPECT_FALSE(acceleration->activeSelf());
    EXPECT_FALSE(bar->b_UseRecovery);
    EXPECT_EQ(parameters->en_MainMenuState, c.after);
    EXPECT_EQ(menu->activeSelf(), c.menuShown);
    EXPECT_EQ(tap->activeSelf(), c.menuShown);
    EXPECT_EQ(tapLight->activeSelf(), c.hudShown);
    EXPECT_EQ(hudButton->activeSelf(), c.hudShown);
    EXPECT_EQ(hide->activeSelf(), c.hudShown);
    // The regular data panel belongs to both groups, unlike the others, which are shown for one
    // and hidden for the other.
    EXPECT_EQ(regular->activeSelf(), c.menuShown || c.hudShown);
    EXPECT_TRUE(fadeOut->activeSelf()) << "the fade-out runs in every case";
    EXPECT_TRUE(fadeOut->getComponent<eng::ui::TweenAlpha>()->enabled());
}

// The first row is the one where the state itself moves: GAME_START becomes GAME_START_MENU, while
// the other two stay as they were.
INSTANTIATE_TEST_SUITE_P(States, LevelEntry,
                         ::testing::Values(EntryCase{"game start", enumMainMenuState::GAME_START,
                                                     enumMainMenuState::GAME_START_MENU, true, false},
                                           EntryCase{"start menu", enumMainMenuState::GAME_START_MENU,
                                                     enumMainMenuState::GAME_START_MENU, true, false},
                                           EntryCase{"play menu", enumMainMenuState::GAME_PLAY_MENU,
                                                     enumMainMenuState::GAME_PLAY_MENU, false, true}),
                         [](const auto& info) { return test::caseName(info.param.name); });

TEST_F(GameBarTest, InterstitialOnTheFirstReturnFromResultsThenOnEverySixth) {
    addAds(eng::AdBehaviour::Ready);
    frames(3); // the placements become ready
    std::vector<int> shown;
    // Enters a level in the given state and, if an advert covers the screen, notes the entry
    // number and closes it. The advert must run its full time before the close press is accepted,
    // and it has to be gone before the next entry, or the overlay would be counted twice.
    const auto enter = [&](int n, enumMainMenuState state) {
        parameters->en_MainMenuState = state;
        bar->SetMainMenu();
        if (engine.ads().overlay().visible) {
            shown.push_back(n);
            engine.ads().update(eng::AdService::kAdvertSeconds + 0.1);
            ASSERT_TRUE(engine.ads().pressClose());
            engine.ads().update(0.0);
        }
    };
    for (int n = 1; n <= 13; ++n) {
        enter(n, enumMainMenuState::GAME_PLAY_MENU);
        // Passing 0 makes a wrong advert visible: one shown on a return to the menu would put a 0
        // in the list and fail the comparison.
        enter(0, enumMainMenuState::GAME_START_MENU); // returns to the menu never count
    }
    // The first return shows one, then every sixth after it: 1, 1 + 6 = 7, 7 + 6 = 13.
    EXPECT_EQ(shown, (std::vector<int>{1, 7, 13}));
}

TEST_F(GameBarTest, AFinishedRewardedVideoPostponesTheNextInterstitialBySixReturns) {
    addAds(eng::AdBehaviour::Ready);
    frames(3); // the placements become ready
    parameters->en_MainMenuState = enumMainMenuState::GAME_PLAY_MENU;
    bar->SetMainMenu();
    ASSERT_TRUE(engine.ads().overlay().visible);
    engine.ads().update(eng::AdService::kAdvertSeconds + 0.1);
    engine.ads().pressClose();
    engine.ads().update(0.0);
    bar->SetMainMenu();
    bar->SetMainMenu();                   // counter 2
    parameters->iVideoRewardsCounter = 0; // what a finished rewarded video does
    // Two returns were already counted, so without the reset the advert would come on the fourth
    // pass here. With the counter back at 0, five returns stay clear and the sixth, after the
    // loop, shows it.
    for (int n = 1; n <= 5; ++n) {
        bar->SetMainMenu();
        EXPECT_FALSE(engine.ads().overlay().visible) << "return " << n;
    }
    bar->SetMainMenu();
    EXPECT_TRUE(engine.ads().overlay().visible);
}

// The counter lives in GameParameter, not in the advert handler, so the first return leaves it at
// 0 even with no handler in the scene.
TEST_F(GameBarTest, WithoutAnAdHandlerTheCadenceStillCountsAndNothingBreaks) {
    frame();
    parameters->en_MainMenuState = enumMainMenuState::GAME_PLAY_MENU;
    bar->SetMainMenu();
    EXPECT_EQ(parameters->iVideoRewardsCounter, 0);
}

// One outcome of a run; the last field is an index into the panel array built in the test, so the
// two orders must agree.
struct ResultsCase {
    const char* name;
    bool failed;
    bool recoveryUsed;
    int panel; // 0 win, 1 recovery, 2 restart
};

class ResultsChoice : public GameBarTest, public ::testing::WithParamInterface<ResultsCase> {};

TEST_P(ResultsChoice, ShowsOnePanelAndHidesTheRunHud) {
    frame();
    bar->SetGameStartPanel();
    parameters->bTaskFail = GetParam().failed;
    bar->b_UseRecovery = GetParam().recoveryUsed;
    bar->SetResultsPanel();
    eng::GameObject* panels[] = {win, recovery, restart};
    // Each of the three panels is checked, so a case also fails if a second one is left showing
    // beside the right one.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(panels[i]->activeSelf(), i == GetParam().panel) << panels[i]->name();
    EXPECT_FALSE(hudButton->activeSelf());
    EXPECT_FALSE(hide->activeSelf());
    EXPECT_FALSE(regular->activeSelf());
    EXPECT_TRUE(panels[GetParam().panel]->getComponent<game::Menu_HudResultsPanel>()->b_Hiden);
}

// A used recovery matters only after a failure: a win shows the win panel either way, while a
// second failure gets restart instead of another recovery offer.
INSTANTIATE_TEST_SUITE_P(Outcomes, ResultsChoice,
                         ::testing::Values(ResultsCase{"won", false, false, 0},
                                           ResultsCase{"won after a continue", false, true, 0},
                                           ResultsCase{"failed", true, false, 1},
                                           ResultsCase{"failed again after a continue", true, true, 2}),
                         [](const auto& info) { return test::caseName(info.param.name); });

struct RecordCase {
    int best;
    int score;
    int after;
};

class ResultsRecord : public GameBarTest, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(ResultsRecord, RaisesTheBestScoreOnlyWhenBeaten) {
    ProFile::str_PlayerData.iTopScores = GetParam().best;
    parameters->iScores = GetParam().score;
    bar->SetResultsPanel();
    EXPECT_EQ(ProFile::str_PlayerData.iTopScores, GetParam().after);
}

// An equal score leaves the record alone, one point more replaces it, and a negative score does
// not lower it.
INSTANTIATE_TEST_SUITE_P(Scores, ResultsRecord,
                         ::testing::Values(RecordCase{57, 57, 57}, RecordCase{57, 58, 58},
                                           RecordCase{57, -3, 57}));

TEST_F(GameBarTest, BoostGaugeShowsRestartedAndHidesAgain) {
    frame();
    auto* gauge = boost->getComponent<game::Menu_TimeBar>();
    // Puts the gauge in the middle of a boost, so the checks show that SetBoost starts it over
    // from zero instead of carrying on from one second.
    gauge->en_TimeBarState = game::enum_TimeBarState::UPDATE;
    gauge->f_CurentTime = 1.0f;
    bar->SetBoost();
    EXPECT_TRUE(boost->activeSelf());
    EXPECT_EQ(gauge->en_TimeBarState, game::enum_TimeBarState::ACTIVATE);
    EXPECT_EQ(gauge->f_CurentTime, 0.0f);
    bar->HideNitro();
    EXPECT_FALSE(boost->activeSelf());
}

// One line of words at a time: a tip hides the run's hint line while it shows, and the hint comes
// back when the last tip goes, but only if the run still wants it by then.
struct HintStep {
    // An upper-case letter starts something and its lower-case partner ends it; hintShown is what
    // must be visible right after the step.
    char what; // H: the run wants the hint, h: it does not, T: a tip comes, t: a tip goes
    bool hintShown;
};
struct HintCase {
    std::string name;
    std::vector<HintStep> steps;
};

class RunHintAndTips : public GameBarTest, public ::testing::WithParamInterface<HintCase> {};

TEST_P(RunHintAndTips, ATipHidesTheHintUntilItGoes) {
    // The hint hangs under this panel and is judged by activeInHierarchy, so with the parent off
    // it would read as hidden whatever the orchestrator did.
    hide->setActive(true);
    eng::ui::Label& hint = label("Hint", hide);
    bar->m_RunHint = &hint.gameObject();
    int i = 0;
    for (const HintStep& step : GetParam().steps) {
        switch (step.what) {
        case 'H':
        case 'h':
            bar->SetRunHint(step.what == 'H');
            break;
        case 'T':
        case 't':
            bar->SetTipShown(step.what == 'T');
            break;
        }
        EXPECT_EQ(hint.gameObject().activeInHierarchy(), step.hintShown) << "step " << i << " " << step.what;
        ++i;
    }
}

// Tips have to be counted, not just flagged. With two tips up, the first going leaves one, so the
// hint stays hidden until the second goes. A stray going must not push the count below zero: from
// -1 the next tip would only bring it to 0, and the hint would stay visible under that tip.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunHintAndTips,
    ::testing::Values(HintCase{"a tip over the run up", {{'H', true}, {'T', false}, {'t', true}}},
                      HintCase{"the hint asked for while a tip shows",
                               {{'h', false}, {'T', false}, {'H', false}, {'t', true}}},
                      HintCase{"the car in the air before the tip goes",
                               {{'H', true}, {'T', false}, {'h', false}, {'t', false}}},
                      HintCase{"a tip in the place of one still fading",
                               {{'H', true}, {'T', false}, {'T', false}, {'t', false}, {'t', true}}},
                      HintCase{"a stray going without a coming",
                               {{'H', true}, {'t', true}, {'T', false}, {'t', true}}}),
    [](const auto& info) { return test::caseName(info.param.name); });

TEST_F(GameBarTest, HelpShowsTheHelpPanelOnly) {
    frame();
    bar->SetHelp();
    EXPECT_TRUE(help->activeSelf());
    EXPECT_FALSE(menu->activeSelf());
}

} // namespace
