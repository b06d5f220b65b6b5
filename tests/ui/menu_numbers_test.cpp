// The coin pop-up ring, the new-record pop-up and the one-of-a-list counter.
#include "ui/menu_numbers.h"

#include "support/ui_fixture.h"

#include <vector>

namespace {

// Checks three number displays: a ring of slots that payments use in turn, a single pop-up for a
// record, and a counter that shows one object out of a list. The ring learns its length on the
// first frame, so payments made before and after that frame behave differently. The pop-ups are
// judged by their text and by the factor of their tweens, which is 0 right after a restart.
class NumbersTest : public test::UiTest {
protected:
    game::Menu_RewardNumber* ring = nullptr;
    std::vector<eng::ui::Label*> slots;

    void buildRing(int n) {
        eng::Scene::BuildBatch batch(scene());
        eng::GameObject& o = panel("PopUps");
        ring = &o.addComponent<game::Menu_RewardNumber>();
        for (int i = 0; i < n; ++i) {
            auto& l = label(("Slot" + std::to_string(i)).c_str(), &o);
            quietTween<eng::ui::TweenColor>(l.gameObject(), 0.5f);
            quietTween<eng::ui::TweenScale>(l.gameObject(), 0.5f);
            ring->m_RewardNum.emplace_back(&l.gameObject());
            slots.push_back(&l);
        }
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (auto* l : slots)
            out.push_back(l->text());
        return out;
    }
};

TEST_F(NumbersTest, FivePaymentsOnThreeSlotsUseZeroOneTwoZeroOne) {
    buildRing(3);
    frame();
    for (int n = 1; n <= 5; ++n)
        ring->SeRewardNum(n);
    // Five payments go to slots 0, 1, 2, 0, 1, so the 4 and the 5 replace the 1 and the 2, and
    // slot 2 is next.
    EXPECT_EQ(texts(), (std::vector<std::string>{"+4", "+5", "+3"}));
    EXPECT_EQ(ring->i_CurentRewardNum, 2);
}

TEST_F(NumbersTest, APopUpRestartsItsTweensFromTheStart) {
    buildRing(2);
    frame();
    ring->SeRewardNum(25);
    frames(10);
    auto* colour = slots[0]->gameObject().getComponent<eng::ui::TweenColor>();
    auto* scale = slots[0]->gameObject().getComponent<eng::ui::TweenScale>();
    // The tween must have moved first, or the zero factor expected below would prove nothing.
    ASSERT_GT(colour->factor(), 0.2f);
    // With two slots, 10 takes slot 1 and -3 comes back to slot 0. The plus is a fixed prefix,
    // which gives +-3.
    ring->SeRewardNum(10);
    ring->SeRewardNum(-3);
    EXPECT_EQ(slots[0]->text(), "+-3");
    EXPECT_EQ(colour->factor(), 0.0f);
    EXPECT_EQ(scale->factor(), 0.0f);
    EXPECT_TRUE(colour->enabled());
    EXPECT_TRUE(scale->enabled());
}

TEST_F(NumbersTest, APaymentBeforeTheFirstFrameUsesSlotZeroTwice) {
    buildRing(3);
    ring->SeRewardNum(1); // the slot count is still 0
    EXPECT_EQ(ring->i_CurentRewardNum, 0);
    // With a length of 0 the turn stays at 0, so this payment overwrites the first. The first one
    // after the frame still uses slot 0 and only then moves the turn to 1.
    ring->SeRewardNum(2);
    EXPECT_EQ(texts(), (std::vector<std::string>{"+2", "", ""}));
    frame();
    ring->SeRewardNum(3);
    EXPECT_EQ(texts(), (std::vector<std::string>{"+3", "", ""}));
    EXPECT_EQ(ring->i_CurentRewardNum, 1);
}

TEST_F(NumbersTest, ATurnOutsideTheRingStartsItAgainAtSlotZero) {
    buildRing(3);
    frame();
    // Below zero, or 3 and more with three slots, the turn is reset before use: slot 0 shows the
    // payment and 1 comes next.
    for (int turn : {-1, -7, 3, 100}) {
        // Emptied each round, so that the +9 of the round before cannot pass for a new one.
        slots[0]->setText("");
        ring->i_CurentRewardNum = turn;
        ring->SeRewardNum(9);
        EXPECT_EQ(slots[0]->text(), "+9") << "turn " << turn;
        EXPECT_EQ(ring->i_CurentRewardNum, 1);
    }
}

TEST_F(NumbersTest, WithoutSlotsAPaymentShowsNothing) {
    buildRing(0);
    frame();
    ring->SeRewardNum(5);
    EXPECT_EQ(ring->i_CurentRewardNum, 0);
}

TEST_F(NumbersTest, TheRecordPopUpShowsPlusTheScoreAndRestartsOnEachShow) {
    eng::GameObject* number = nullptr;
    game::Menu_PopupNumber* popup = nullptr;
    {
        eng::Scene::BuildBatch batch(scene());
        eng::GameObject& o = panel("NewRecord");
        popup = &o.addComponent<game::Menu_PopupNumber>();
        number = &label("Number", &o).gameObject();
        quietTween<eng::ui::TweenColor>(*number, 0.4f);
        quietTween<eng::ui::TweenScale>(*number, 0.4f);
        popup->m_ResultsNum = number;
    }
    frame();
    popup->SetPopupNumber(58);
    EXPECT_EQ(number->getComponent<eng::ui::Label>()->text(), "+58");
    frames(10);
    EXPECT_GT(number->getComponent<eng::ui::TweenScale>()->factor(), 0.3f);
    popup->SetPopupNumber(60);
    EXPECT_EQ(number->getComponent<eng::ui::TweenScale>()->factor(), 0.0f);
    EXPECT_EQ(number->getComponent<eng::ui::TweenColor>()->factor(), 0.0f);
    popup->HidePopupNumber();
    EXPECT_FALSE(popup->gameObject().activeSelf());
}

class CounterTest : public test::UiTest {
protected:
    game::NumCounter* counter = nullptr;
    std::vector<eng::GameObject*> items;

    CounterTest() {
        eng::Scene::BuildBatch batch(scene());
        eng::GameObject& o = panel("Counter");
        counter = &o.addComponent<game::NumCounter>();
        for (int i = 0; i < 4; ++i) {
            items.push_back(&panel(("Item" + std::to_string(i)).c_str(), &o));
            counter->NumberList.emplace_back(items.back());
        }
    }
    // Returns the index of the only active item, -1 for none and -2 for more than one.
    int shown() const {
        int which = -1, count = 0;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i]->activeSelf()) {
                which = static_cast<int>(i);
                ++count;
            }
        return count > 1 ? -2 : which;
    }
};

TEST_F(CounterTest, ShowsExactlyTheChosenObject) {
    frame();
    EXPECT_EQ(shown(), -1);
    EXPECT_EQ(counter->i_NumberListLenght, 4);
    counter->SetNum(1);
    EXPECT_EQ(shown(), 1);
    counter->SetNum(3);
    EXPECT_EQ(shown(), 3);
    EXPECT_EQ(counter->i_CurentNumber, 3);
}

TEST_F(CounterTest, ANumberPastTheEndOrBelowZeroHidesTheCurrentOneAndShowsNone) {
    frame();
    // 4 is the first index past the four items. Choosing 2 before each bad number gives the
    // counter something to hide.
    for (int bad : {5, 4, -1, -100}) {
        counter->SetNum(2);
        counter->SetNum(bad);
        EXPECT_EQ(shown(), -1) << bad;
        EXPECT_EQ(counter->i_CurentNumber, 2) << "still names the hidden object";
    }
}

} // namespace
