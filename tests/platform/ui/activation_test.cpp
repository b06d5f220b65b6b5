/*
 * Compares eng::ui::activate, which switches a whole object tree, with setActive, which changes
 * one object's own flag. The fixture builds a hidden three-level tree, and the tests then look at
 * the draw order, the active flags and the journal that a Recorder on the deepest object writes
 * to.
 */
#include "platform/ui/activation.h"
#include "platform/ui/sprite.h"

#include "support/recorder.h"
#include "ui_fixture.h"

#include <algorithm>

namespace {

using eng::ui::activate;
using eng::ui::Sprite;

// Outlives the engine, whose teardown still reports to it.
struct JournalFirst {
    test::Journal journal;
};

// A panel with a child set inactive on its own (an unrevealed button) and a grandchild under it.
class ActivationTest : protected JournalFirst, public test::UiFixture {
protected:
    // Members are initialised in declaration order, and each parent has to exist before the child
    // that names it.
    Sprite& panel = add<Sprite>("Panel");
    Sprite& button = add<Sprite>("Button", {}, {50, 50}, &panel.gameObject());
    Sprite& icon = add<Sprite>("Icon", {}, {20, 20}, &button.gameObject());

    // The button gets its own inactive flag before the panel does, while the icon's own flag stays
    // set. Clearing the journal last drops entries made during this setup.
    ActivationTest() {
        icon.gameObject().addComponent<test::Recorder>(journal, "icon", false);
        button.gameObject().setActive(false);
        panel.gameObject().setActive(false);
        journal.clear();
    }
    // The layout is run first so that the draw order reflects flags changed just before the call.
    bool drawn(const Sprite& s) {
        ui.layout();
        const auto order = ui.drawOrder();
        return std::find(order.begin(), order.end(), &s) != order.end();
    }
};

TEST_F(ActivationTest, PlainActiveFlagLeavesAnInactiveChildHidden) {
    panel.gameObject().setActive(true);
    EXPECT_TRUE(drawn(panel));
    EXPECT_FALSE(drawn(button));
    EXPECT_FALSE(icon.gameObject().activeInHierarchy());
}

TEST_F(ActivationTest, ActivationShowsTheWholeTreeAndEnablesEachComponentOnce) {
    activate(panel.gameObject(), true);
    EXPECT_TRUE(drawn(panel));
    EXPECT_TRUE(drawn(button));
    EXPECT_TRUE(drawn(icon));
    // Two flags change above the icon, yet it may report being enabled just once.
    EXPECT_EQ(journal.entries, (std::vector<std::string>{"icon.enable"}));
}

TEST_F(ActivationTest, DeactivationClearsEveryFlagSoAPlainSetActiveShowsOnlyTheTop) {
    activate(panel.gameObject(), true);
    journal.clear();
    activate(panel.gameObject(), false);
    EXPECT_EQ(journal.entries, (std::vector<std::string>{"icon.disable"}));
    EXPECT_FALSE(button.gameObject().activeSelf());
    EXPECT_FALSE(icon.gameObject().activeSelf());

    panel.gameObject().setActive(true);
    EXPECT_TRUE(drawn(panel));
    EXPECT_FALSE(drawn(button));
}

TEST_F(ActivationTest, AMissingObjectIsIgnored) {
    eng::GameObject* none = nullptr;
    activate(none, false);
    activate(none, true);
    EXPECT_FALSE(panel.gameObject().activeSelf());
}

} // namespace
