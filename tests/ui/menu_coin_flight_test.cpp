// The coins that fly from a pop-up to the HUD's pill: the pool, the landing within the flight time,
// the pill's one pop per payment, reduced motion, and payments beyond the pool.
#include "ui/menu_coin_flight.h"

#include "platform/ui/toolkit.h"
#include "support/ui_fixture.h"

#include <glm/geometric.hpp>

#include <vector>

namespace {

class CoinFlightTest : public test::UiTest {
protected:
    game::Menu_CoinFlight* flight = nullptr;
    eng::ui::Widget* from = nullptr;
    eng::ui::Widget* target = nullptr;
    eng::ui::TweenScale* pop = nullptr;
    std::vector<eng::ui::Widget*> coins;

    void build(int poolSize) {
        eng::Scene::BuildBatch batch(scene());
        eng::GameObject& layer = panel("CoinFlight");
        layer.getComponent<eng::ui::Widget>()->stretch = eng::ui::Stretch::Both;
        layer.getComponent<eng::ui::Widget>()->size = {0.0f, 0.0f};
        flight = &layer.addComponent<game::Menu_CoinFlight>();
        for (int i = 0; i < poolSize; ++i) {
            auto& c = panel(("Coin" + std::to_string(i)).c_str(), &layer);
            coins.push_back(c.getComponent<eng::ui::Widget>());
            coins.back()->size = {20.0f, 20.0f};
            flight->m_Coins.emplace_back(coins.back());
        }
        eng::GameObject& src = panel("PopUp");
        from = src.getComponent<eng::ui::Widget>();
        from->offset = {200.0f, 100.0f};
        eng::GameObject& pill = panel("Pill");
        target = pill.getComponent<eng::ui::Widget>();
        target->anchor = eng::ui::Anchor::TopLeft;
        target->offset = {60.0f, 54.0f};
        target->size = {48.0f, 48.0f};
        pop = &quietTween<eng::ui::TweenScale>(pill, 0.15f);
        pop->to = glm::vec2(1.35f);
        pop->curve = eng::ui::Curve::Custom;
        pop->customCurve = {0.0f, 1.0f, 0.0f};
        pop->ignoreTimeScale = true;
        flight->m_Target = target;
        flight->m_Pop = pop;
    }
    // A frame, then the layout a drawn frame makes, so the rectangles are where the coins are.
    void laidOut(int n = 1) {
        for (int i = 0; i < n; ++i) {
            frame();
            engine.ui().layout();
        }
    }
    int shown() const {
        int n = 0;
        for (auto* c : coins)
            n += c->gameObject().activeInHierarchy() ? 1 : 0;
        return n;
    }
    // Distance of a coin's centre (as last laid out) from the pill's.
    float gap(const eng::ui::Widget& c) const {
        return glm::length(c.rect().center() - target->rect().center());
    }
};

TEST(CoinFlightCount, ThreeToSixByTheAmount) {
    const struct {
        int amount;
        int coins;
    } cases[] = {{1, 3}, {9, 3}, {10, 4}, {25, 4}, {50, 5}, {100, 5}, {150, 6}, {300, 6}, {-5, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(game::Menu_CoinFlight::CoinsFor(c.amount), c.coins) << c.amount;
}

TEST_F(CoinFlightTest, CoinsFlyToThePillLandWithinTheFlightAndPopItOnce) {
    build(8);
    laidOut(2);
    EXPECT_EQ(shown(), 0);
    flight->Launch(50, from);
    EXPECT_EQ(flight->flying(), 5);
    laidOut(2);
    ASSERT_GT(shown(), 0);
    // The first coin has set off from the pop-up and gets nearer the pill frame by frame.
    const float startGap = glm::length(from->rect().center() - target->rect().center());
    float last = gap(*coins[0]);
    EXPECT_LE(last, startGap + 1.0f);
    for (int i = 0; i < 5; ++i) {
        laidOut();
        EXPECT_LT(gap(*coins[0]), last);
        last = gap(*coins[0]);
    }
    EXPECT_EQ(flight->pops(), 0);
    // The first coin lands after the flight time: the pill pops then, while the others still fly.
    int frame = 7;
    while (flight->pops() == 0 && frame < 30) {
        laidOut();
        ++frame;
    }
    EXPECT_GE(frame * 0.02f, game::Menu_CoinFlight::kFlightSeconds);
    EXPECT_TRUE(pop->enabled());
    EXPECT_GT(flight->flying(), 0);
    laidOut(30 - frame); // 0.6 s in all, at 20 ms a frame
    EXPECT_EQ(flight->flying(), 0);
    EXPECT_EQ(shown(), 0);
    EXPECT_EQ(flight->pops(), 1);
    laidOut(20);
    EXPECT_EQ(flight->pops(), 1);
    EXPECT_FLOAT_EQ(target->scale.x, 1.0f); // the pop went up and came back
}

TEST_F(CoinFlightTest, ThePopScalesThePillUpAndBack) {
    build(6);
    laidOut();
    flight->Launch(5, from);
    float peak = 1.0f;
    for (int i = 0; i < 40; ++i) {
        laidOut();
        peak = std::max(peak, target->scale.x);
    }
    EXPECT_GT(peak, 1.2f);
    EXPECT_FLOAT_EQ(target->scale.x, 1.0f);
}

TEST_F(CoinFlightTest, ReducedMotionFliesNothingAndStopsAFlight) {
    build(6);
    laidOut();
    parameters->b_ReduceMotion = true;
    flight->Launch(300, from);
    EXPECT_EQ(flight->flying(), 0);
    laidOut(40);
    EXPECT_EQ(shown(), 0);
    EXPECT_EQ(flight->pops(), 0);

    parameters->b_ReduceMotion = false;
    flight->Launch(300, from);
    laidOut(3);
    ASSERT_GT(shown(), 0);
    parameters->b_ReduceMotion = true;
    laidOut(40);
    EXPECT_EQ(shown(), 0);
    EXPECT_EQ(flight->pops(), 0);
    EXPECT_FALSE(pop->enabled());
}

TEST_F(CoinFlightTest, PaymentsBeyondThePoolReuseItAndEachLandingPops) {
    build(6);
    laidOut();
    flight->Launch(300, from); // six: the whole pool
    laidOut(5);
    flight->Launch(300, from); // takes the pool over
    EXPECT_EQ(flight->flying(), 6);
    for (int i = 0; i < 20; ++i)
        flight->Launch(1); // from the middle of the screen
    EXPECT_EQ(flight->flying(), 6);
    laidOut(30);
    EXPECT_EQ(flight->flying(), 0);
    EXPECT_EQ(shown(), 0);
    EXPECT_GE(flight->pops(), 1);
}

TEST_F(CoinFlightTest, AnEmptyPoolFliesNothing) {
    build(0);
    laidOut();
    flight->Launch(100, from);
    laidOut(30);
    EXPECT_EQ(flight->flying(), 0);
    EXPECT_EQ(flight->pops(), 0);
}

} // namespace
