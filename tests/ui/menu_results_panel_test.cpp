// A results panel: the numbers it counts up to and the delayed reveal of its held-back button, with
// and without a rewarded-video button and a ready video.
#include "ui/menu_results_panel.h"

#include "ads/ads_handler.h"
#include "support/ui_fixture.h"

#include "support/case_name.h"

#include <string>

namespace {

using game::Menu_HudResultsPanel;

class ResultsPanelTest : public test::UiTest {
protected:
    Menu_HudResultsPanel* results = nullptr;
    eng::GameObject *lead = nullptr, *caption = nullptr, *reward = nullptr, *close = nullptr;
    eng::ui::Label *coins, *x3, *scores, *best, *level;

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
        tween.from = {0.5f, 0.5f, 0.5f, 0.0f};
        tween.to = {1.0f, 1.0f, 1.0f, 1.0f};
        reward = &button("Reward", &p).gameObject();
        close = &button("Close", &p).gameObject();
        close->setActive(false);
        coins = &label("Coins", &p);
        x3 = &label("X3", &p);
        scores = &label("Scores", &p);
        best = &label("Best", &p);
        level = &label("Level", &p);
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
    if (c.useReward) {
        EXPECT_EQ(reward->activeSelf(), c.rewardShown);
    }

    const double opened = engine.time().time();
    while (engine.time().time() < opened + c.delay - 0.03) {
        frame(0.02);
        ASSERT_FALSE(lead->activeSelf()) << "at " << engine.time().time() - opened;
    }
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
    results->m_HidenButton.reset();
    results->m_TopClose.reset();
    frame();
    results->ResetResultPanel();
    frames(20);
    EXPECT_TRUE(results->b_Hiden);
}

TEST_F(ResultsPanelTest, LabelsCountUpToTheRunAndTheRecord) {
    build(false, eng::AdBehaviour::Never);
    frame();
    parameters->iCurentCoins = 120;
    parameters->iScores = 58;
    game::ProFile::str_PlayerData.iTopScores = 58;
    game::ProFile::str_PlayerData.i_TotalLevelCount = 9;
    results->ResetResultPanel();
    EXPECT_EQ(coins->text(), "0") << "from nothing";
    EXPECT_TRUE(results->counting());
    int last = 0, between = 0;
    for (int i = 0; i < 41 && results->counting(); ++i) {
        frame(0.02);
        const int now = std::stoi(x3->text());
        EXPECT_GE(now, last) << "never down";
        between += now > 0 && now < 360;
        last = now;
    }
    EXPECT_GT(between, 5) << "shown on the way up";
    EXPECT_FALSE(results->counting()) << "done within 0.8 s";
    EXPECT_EQ(coins->text(), "120");
    EXPECT_EQ(x3->text(), "360");
    EXPECT_EQ(scores->text(), "58");
    EXPECT_EQ(best->text(), "58");
    EXPECT_EQ(level->text(), "9");
}

TEST_F(ResultsPanelTest, WithReduceMotionTheNumbersShowAtOnce) {
    build(false, eng::AdBehaviour::Never);
    frame();
    parameters->b_ReduceMotion = true;
    parameters->iCurentCoins = 120;
    results->ResetResultPanel();
    EXPECT_FALSE(results->counting());
    EXPECT_EQ(coins->text(), "120");
    EXPECT_EQ(x3->text(), "360");
}

TEST_F(ResultsPanelTest, NoCoinsReadZeroAndTripleOfAHugeRunStopsAtTheLargestNumber) {
    build(false, eng::AdBehaviour::Never);
    frame();
    parameters->iCurentCoins = 0;
    results->ResetResultPanel();
    EXPECT_EQ(coins->text(), "0");
    EXPECT_EQ(x3->text(), "0");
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
    results->UpdateAllCoins();
    frame(0.02);
    EXPECT_GT(std::stoi(coins->text()), 100);
    EXPECT_LT(std::stoi(coins->text()), 300);
    frames(41);
    EXPECT_EQ(coins->text(), "300");
}

} // namespace
