// A results panel: the numbers it counts up to (the coins by source, the video's total, the runs won),
// the praise of a run against the best, the level's name, and the delayed reveal of its held-back
// button, with and without a rewarded-video button and a ready video.
#include "ui/menu_results_panel.h"

#include "ads/ads_handler.h"
#include "support/ui_fixture.h"

#include "support/case_name.h"

#include <array>
#include <limits>
#include <string>

namespace {

using game::Menu_HudResultsPanel;

// Fixture for the panel tests. Nothing on the panel exists until build() runs, and the label
// pointers have no initial value, so a test must call build() before it touches any of them.
class ResultsPanelTest : public test::UiTest {
protected:
    Menu_HudResultsPanel* results = nullptr;
    eng::GameObject *lead = nullptr, *caption = nullptr, *reward = nullptr, *close = nullptr;
    eng::ui::Label *coins, *x3, *scores, *best, *level, *praise, *levelName;
    std::array<eng::ui::Label*, game::kCoinSourceCount> bySource{};

    // The ad service is configured before the AdsHandler is created, with no ready delay, so
    // whether a video is ready depends on the chosen behaviour alone. Tests run at least one frame
    // between build() and ResetResultPanel().
    void build(bool useReward, eng::AdBehaviour ads) {
        eng::AdServiceSettings s = game::adServiceSettings(ads);
        s.readyDelay = 0.0;
        engine.ads().configure(s);
        eng::Scene::BuildBatch batch(scene());
        scene().createObject("Ads").addComponent<game::AdsHandler>();
        eng::GameObject& p = panel("Results");
        results = &p.addComponent<Menu_HudResultsPanel>();
        lead = &button("Lead", &p).gameObject();
        auto& text = label("Label", lead);
        caption = &text.gameObject();
        auto& tween = quietTween<eng::ui::TweenColor>(*caption, 0.2f);
        // The caption starts fully transparent and ends opaque. Reveal reads the alpha at both
        // ends: 0 straight after the reset and exactly 1 once the fade is over.
        tween.from = {0.5f, 0.5f, 0.5f, 0.0f};
        tween.to = {1.0f, 1.0f, 1.0f, 1.0f};
        reward = &button("Reward", &p).gameObject();
        close = &button("Close", &p).gameObject();
        // Starts hidden, so that finding it active after ResetResultPanel() proves the reset
        // itself showed it.
        close->setActive(false);
        coins = &label("Coins", &p);
        x3 = &label("X3", &p);
        scores = &label("Scores", &p);
        best = &label("Best", &p);
        level = &label("Level", &p);
        praise = &label("Praise", &p);
        levelName = &label("LevelName", &p);
        for (std::size_t i = 0; i < bySource.size(); ++i) {
            bySource[i] = &label(("Source" + std::to_string(i)).c_str(), &p);
            // The index is the coin source's own slot, so the expected texts in LabelsCase must
            // keep the same order.
            results->sCoinsBy[i] = bySource[i];
        }
        results->sPraise = praise;
        results->sLevelName = levelName;
        results->m_HidenButton = lead;
        results->m_HidenButtonLabel = caption;
        results->m_TopClose = close;
        results->b_UseRewardButton = useReward;
        results->m_RewardButton = reward;
        results->sCurentCoins = coins;
        results->sX3_CurentCoins = x3;
        results->sCurentScores = scores;
        results->sTopRecords = best;
        results->sTotalLevel = level;
    }
};

struct RevealCase {
    const char* name;
    bool useReward;
    eng::AdBehaviour ads;
    // In seconds of game time, counted from the reset. Only the panel that wants a reward button
    // but has no video waits 0.2; the other two cases wait 0.1.
    double delay;
    bool rewardShown;
};

class Reveal : public ResultsPanelTest, public ::testing::WithParamInterface<RevealCase> {};

TEST_P(Reveal, TheHeldBackButtonAppearsAfterItsDelayOfGameTime) {
    const RevealCase& c = GetParam();
    build(c.useReward, c.ads);
    frames(3); // the placements become ready
    results->ResetResultPanel();
    EXPECT_TRUE(results->b_Hiden);
    EXPECT_FALSE(lead->activeSelf());
    EXPECT_TRUE(close->activeSelf()) << "the close control shows at once";
    EXPECT_EQ(caption->getComponent<eng::ui::Label>()->color.a, 0.0f);
    // Without b_UseRewardButton the state of the reward button is left unchecked, so rewardShown
    // means nothing in that row.
    if (c.useReward) {
        EXPECT_EQ(reward->activeSelf(), c.rewardShown);
    }

    const double opened = engine.time().time();
    // The 0.03 margin is wider than one 0.02 step, so the last frame of the loop still ends before
    // the delay is up. For a delay of 0.1 the loop runs while less than 0.07 has passed, making
    // its last check at about 0.08.
    while (engine.time().time() < opened + c.delay - 0.03) {
        frame(0.02);
        ASSERT_FALSE(lead->activeSelf()) << "at " << engine.time().time() - opened;
    }
    // Three more steps carry the clock past the delay whichever case is running: from about 0.08
    // to 0.14 for a delay of 0.1, and from about 0.18 to 0.24 for 0.2.
    frames(3, 0.02);
    EXPECT_TRUE(lead->activeSelf());
    EXPECT_FALSE(results->b_Hiden);
    frames(15);
    EXPECT_EQ(caption->getComponent<eng::ui::Label>()->color.a, 1.0f) << "the caption faded in";
}

INSTANTIATE_TEST_SUITE_P(
    Panels, Reveal,
    ::testing::Values(RevealCase{"no reward button", false, eng::AdBehaviour::Never, 0.1, false},
                      RevealCase{"reward button and a ready video", true, eng::AdBehaviour::Ready, 0.1, true},
                      RevealCase{"reward button without a video", true, eng::AdBehaviour::Never, 0.2, false}),
    [](const auto& info) { return test::caseName(info.param.name); });

// Twenty frames at time scale zero would be far more than the 0.1 s delay if it ran on the real
// clock. The button must stay hidden through them and appear only once game time moves again.
TEST_F(ResultsPanelTest, ThePausedGameHoldsTheRevealBack) {
    build(false, eng::AdBehaviour::Never);
    frame();
    results->ResetResultPanel();
    engine.time().setTimeScale(0.0f);
    frames(20);
    EXPECT_FALSE(lead->activeSelf());
    engine.time().setTimeScale(1.0f);
    frames(10);
    EXPECT_TRUE(lead->activeSelf());
}

TEST_F(ResultsPanelTest, WithoutAHeldBackButtonNothingIsEverRevealed) {
    build(false, eng::AdBehaviour::Never);
    // Both references are cleared after build(), so the reset has to cope with a panel that has
    // neither a held-back button nor a close control. b_Hiden then stays true, because only a
    // reveal would clear it.
    results->m_HidenButton.reset();
    results->m_TopClose.reset();
    frame();
    results->ResetResultPanel();
    frames(20);
    EXPECT_TRUE(results->b_Hiden);
}

// The numbers count up from nothing to the run's figures within 0.8 s, never going down.
TEST_F(ResultsPanelTest, TheNumbersCountUpToTheRunsFigures) {
    build(false, eng::AdBehaviour::Never);
    frame();
    parameters->PayRunCoins(120, game::CoinSource::WALLS);
    parameters->iScores = 58;
    results->ResetResultPanel();
    EXPECT_EQ(coins->text(), "0") << "from nothing";
    EXPECT_TRUE(results->counting());
    int last = 0, between = 0;
    // 41 steps of 0.02 s make 0.82 s, just over the promised 0.8 s. A count that runs longer
    // leaves the loop still counting and fails the check below.
    for (int i = 0; i < 41 && results->counting(); ++i) {
        frame(0.02);
        const int now = std::stoi(x3->text());
        EXPECT_GE(now, last) << "never down";
        // Counts the frames that show a value strictly between the ends. A label that jumped
        // straight from 0 to 480 would pass the other checks but leave this at zero.
        between += now > 0 && now < 480;
        last = now;
    }
    EXPECT_GT(between, 5) << "shown on the way up";
    EXPECT_FALSE(results->counting()) << "done within 0.8 s";
    EXPECT_EQ(coins->text(), "120");
    EXPECT_EQ(x3->text(), "480");
    EXPECT_EQ(scores->text(), "58");
}

// No frame runs between the reset and the checks, so the final figures must be written by
// ResetResultPanel() itself and not by a later update.
TEST_F(ResultsPanelTest, WithReduceMotionTheNumbersShowAtOnce) {
    build(false, eng::AdBehaviour::Never);
    frame();
    parameters->b_ReduceMotion = true;
    parameters->iCurentCoins = 120;
    results->ResetResultPanel();
    EXPECT_FALSE(results->counting());
    EXPECT_EQ(coins->text(), "120");
    EXPECT_EQ(x3->text(), "480");
}

// The run's coins paid as the run pays them, by source; the panel's lines must add up to its Coins.
struct LabelsCase {
    const char* name;
    bool failed;
    int difficulty;
    const char* coins;
    std::array<const char*, game::kCoinSourceCount> bySource; // distance, record, walls, pickups
    // Four times the coins figure, despite the label's name: 194 gives 776 and 145 gives 580.
    const char* withVideo;
    const char* runsWon;
};

class Labels : public ResultsPanelTest, public ::testing::WithParamInterface<LabelsCase> {};

TEST_P(Labels, ShowTheRunItsCoinsBySourceAndTheRecord) {
    const LabelsCase& c = GetParam();
    build(false, eng::AdBehaviour::Never);
    frame();
    // Set before the payments, because the difficulty scales each amount as it is paid.
    parameters->iDifficulty = c.difficulty;
    parameters->bTaskFail = c.failed;
    // The remainder passes from one source to the next, so the order of payments decides the
    // split. On easy, 58 is worth 43.5 and pays 43; the next 58 pays 44 with the half carried
    // over. The three pickups pay 0, 1 and 1, and the walls pay 19 and 37, making 145 in all.
    parameters->PayRunCoins(58, game::CoinSource::DISTANCE);
    parameters->PayRunCoins(58, game::CoinSource::RECORD);
    for (int coin = 0; coin < 3; ++coin)
        parameters->PayRunCoins(1, game::CoinSource::PICKUPS);
    parameters->PayRunCoins(25, game::CoinSource::WALLS);
    parameters->PayRunCoins(50, game::CoinSource::WALLS);
    parameters->iScores = 58;
    game::ProFile::str_PlayerData.iTopScores = 58;
    game::ProFile::str_PlayerData.i_TotalLevelCount = 9; // eight won, the ninth under way
    results->ResetResultPanel();
    // The cap of 60 frames, 1.2 s, keeps a count that never ends from hanging the test; the
    // assertion after it reports the failure.
    for (int i = 0; i < 60 && results->counting(); ++i)
        frame(0.02);
    ASSERT_FALSE(results->counting());
    EXPECT_EQ(coins->text(), c.coins);
    int sum = 0;
    for (std::size_t i = 0; i < bySource.size(); ++i) {
        EXPECT_EQ(bySource[i]->text(), c.bySource[i]) << i;
        sum += std::stoi(bySource[i]->text());
    }
    // Rounding each source down by itself would break this: on easy the lines would be 43, 43, 56
    // and 2, which make 144 against a total of 145.
    EXPECT_EQ(std::to_string(sum), coins->text()) << "the lines add up to the Coins figure";
    EXPECT_EQ(x3->text(), c.withVideo) << "what leading on with the video banks";
    EXPECT_EQ(scores->text(), "58");
    EXPECT_EQ(best->text(), "58");
    EXPECT_EQ(level->text(), c.runsWon);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Labels,
    ::testing::Values(LabelsCase{"normal win", false, 1, "194", {"58", "58", "75", "3"}, "776", "9"},
                      LabelsCase{
                          "failed run is not won", true, 1, "194", {"58", "58", "75", "3"}, "776", "8"},
                      // Three quarters and half again, each payment carrying the remainder of the one before.
                      LabelsCase{"easy", false, 0, "145", {"43", "44", "56", "2"}, "580", "9"},
                      LabelsCase{"hard", false, 2, "291", {"87", "87", "113", "4"}, "1164", "9"}),
    [](const auto& info) { return test::caseName(info.param.name); });

struct RunsWonCase {
    int count; // the record's, from 1
    bool won;
    std::int64_t runs;
};

class RunsWon : public ::testing::TestWithParam<RunsWonCase> {};

// The record's count includes the run under way, so the wins are the count less one, plus one if
// this run was won: 25 without a win gives 24. A count of 0 must give 0 and not -1, and the
// largest count with a win must come back unchanged instead of overflowing.
TEST_P(RunsWon, CountTheWinsBeforeThisRunAndThisOneIfWon) {
    game::structPlayerData record;
    record.i_TotalLevelCount = GetParam().count;
    EXPECT_EQ(game::runsWon(record, GetParam().won), GetParam().runs);
}

INSTANTIATE_TEST_SUITE_P(Cases, RunsWon,
                         ::testing::Values(RunsWonCase{1, false, 0}, RunsWonCase{1, true, 1},
                                           RunsWonCase{25, false, 24}, RunsWonCase{0, false, 0},
                                           RunsWonCase{std::numeric_limits<std::int32_t>::max(), true,
                                                       std::numeric_limits<std::int32_t>::max()}));

TEST_F(ResultsPanelTest, TheLevelIsNamedByItsTitleAndNothingOutsideALevel) {
    build(false, eng::AdBehaviour::Never);
    frame();
    parameters->s_LevelTitle = "level_desert";
    results->ResetResultPanel();
    EXPECT_EQ(levelName->key(), "level_desert");
    // The second reset runs on a panel that already shows a name, so a reset that skipped an empty
    // title would leave the old one standing.
    parameters->s_LevelTitle.clear();
    results->ResetResultPanel();
    EXPECT_EQ(levelName->key(), "");
    EXPECT_EQ(levelName->text(), "") << "not the last level's name";
}

struct PraiseCase {
    const char* name;
    int score;
    int bestBefore;
    const char* key;
    bool levelBest = false;
};

class Praise : public ::testing::TestWithParam<PraiseCase> {};

// A positive distance beyond the old best comes first, then the level's best, then closeness to
// the best, which begins at nine tenths: 270 of 300 counts and 269 does not. A distance of 0 with
// no best earns only the plain praise, though it equals the best.
TEST_P(Praise, ARunIsPraisedByItsDistanceAgainstTheBest) {
    EXPECT_STREQ(game::runPraiseKey(GetParam().score, GetParam().bestBefore, GetParam().levelBest),
                 GetParam().key);
}

INSTANTIATE_TEST_SUITE_P(Cases, Praise,
                         ::testing::Values(PraiseCase{"first run", 12, 0, "praise_new_best"},
                                           PraiseCase{"past the best", 301, 300, "praise_new_best"},
                                           PraiseCase{"equal to it", 300, 300, "praise_close"},
                                           PraiseCase{"within a tenth", 270, 300, "praise_close"},
                                           PraiseCase{"just short of that", 269, 300, "praise_run"},
                                           PraiseCase{"far short", 70, 300, "praise_run"},
                                           PraiseCase{"no distance before any best", 0, 0, "praise_run"},
                                           PraiseCase{"behind the line", -3, 0, "praise_run"},
                                           PraiseCase{"this level's best", 120, 300, "praise_level", true},
                                           PraiseCase{"this level's best, close to the best", 290, 300,
                                                      "praise_level", true},
                                           PraiseCase{"a new best is more", 301, 300, "praise_new_best", true}),
                         [](const auto& info) { return test::caseName(info.param.name); });

TEST_F(ResultsPanelTest, AWinsTitlePraisesAgainstTheBestBeforeTheRun) {
    build(false, eng::AdBehaviour::Never);
    frame();
    parameters->iScores = 400;
    // The saved record already holds this run's 400, so comparing with it would find a run equal
    // to the best and give praise_close. The panel has to use i_BestBefore: 400 beats 350, but
    // falls short of nine tenths of 1000.
    game::ProFile::str_PlayerData.iTopScores = 400; // the run has just become the best
    results->i_BestBefore = 350;
    results->ResetResultPanel();
    EXPECT_EQ(praise->key(), "praise_new_best");
    results->i_BestBefore = 1000;
    results->ResetResultPanel();
    EXPECT_EQ(praise->key(), "praise_run");
}

TEST_F(ResultsPanelTest, NoCoinsReadZeroAndTheVideoTotalOfAHugeRunStopsAtTheLargestNumber) {
    build(false, eng::AdBehaviour::Never);
    frame();
    parameters->iCurentCoins = 0;
    results->ResetResultPanel();
    EXPECT_EQ(coins->text(), "0");
    EXPECT_EQ(x3->text(), "0");
    for (eng::ui::Label* line : bySource)
        EXPECT_EQ(line->text(), "0");
    // Four times this is 4,000,000,000, beyond the int range, so the total must stop at the limit
    // and not wrap round to a negative number.
    parameters->iCurentCoins = 1'000'000'000;
    results->ResetResultPanel();
    frames(41);
    EXPECT_EQ(x3->text(), "2147483647");
    // The tripled coins of a video count on from what the label shows, not from nothing.
    parameters->iCurentCoins = 100;
    results->ResetResultPanel();
    frames(41);
    ASSERT_EQ(coins->text(), "100");
    parameters->iCurentCoins = 300;
    // Unlike ResetResultPanel(), this starts from the 100 on show. One frame later the label must
    // lie strictly between 100 and 300, which rules out both a restart from zero and a jump to the
    // end.
    results->UpdateAllCoins();
    frame(0.02);
    EXPECT_GT(std::stoi(coins->text()), 100);
    EXPECT_LT(std::stoi(coins->text()), 300);
    frames(41);
    EXPECT_EQ(coins->text(), "300");
}

} // namespace
