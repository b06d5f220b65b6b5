// The toolkit's keyboard and gamepad focus on small layouts: only what a pointer could reach takes
// part, the control that takes the action key owns the keys while it is in reach, a key's press and
// release pair up on one control, and a layer faded out to nothing takes no pointer.
#include "platform/ui/button.h"
#include "ui_fixture.h"

namespace {

using Key = eng::ui::Toolkit::Key;

class Focus : public test::UiFixture {
protected:
    // The window is 1280 by 720, so a widget with no offset is centred on (640, 360).
    Focus() { ui.setScreenSize({1280.0f, 720.0f}); }
    // Counts the clicks on b and returns the index to pass to count(): 0 for the first call, 1 for
    // the second. Handler and fixture share the counter, so it stays valid whichever goes first,
    // and an index survives the growth of m_counts.
    int clicks(eng::ui::Button& b) {
        auto count = std::make_shared<int>(0);
        b.onClick.add([count] { ++*count; });
        m_counts.push_back(count);
        return static_cast<int>(m_counts.size()) - 1;
    }
    int count(int i) const { return *m_counts[static_cast<std::size_t>(i)]; }

private:
    std::vector<std::shared_ptr<int>> m_counts;
};

TEST_F(Focus, ABackdropKeepsTheFocusOffWhatLiesBeneathAndItComesBackWhenTheLayerGoes) {
    auto& below = add<eng::ui::Button>("Below", {-200, 0});
    auto& other = add<eng::ui::Button>("Other", {200, 0});
    below.mainControl = true;
    EXPECT_EQ(ui.focus(), &below);
    ui.navigate(Key::Right);
    ASSERT_EQ(ui.focus(), &other);

    // The backdrop stretches both ways with nothing added to its size, so it fills the window, and
    // depth 1 lifts it over both buttons. OnTop hangs from the same object and so lies above the
    // backdrop.
    eng::GameObject& layer = engine.scene().createObject("Layer", &root.gameObject().transform());
    auto& backdrop = layer.addComponent<eng::ui::Sprite>();
    backdrop.stretch = eng::ui::Stretch::Both;
    backdrop.size = {0, 0};
    backdrop.blocksPointer = true;
    backdrop.depth = 1;
    auto& onTop = add<eng::ui::Button>("OnTop", {0, 100}, {100, 100}, &layer);
    const std::span<eng::ui::Widget* const> order = ui.focusOrder();
    ASSERT_EQ(order.size(), 1u) << "the buttons under the backdrop are out of reach";
    EXPECT_EQ(order[0], &onTop);
    EXPECT_EQ(ui.focus(), &onTop);

    // Getting Other back, and not the main control Below, shows that the earlier choice was
    // remembered.
    layer.setActive(false);
    EXPECT_EQ(ui.focus(), &other) << "the focus returns to the control the player had chosen";
}

TEST_F(Focus, TheActionKeyGoesToTheHoldAreaWhileItIsInReachAndPressAndReleasePairUp) {
    auto& area = add<eng::ui::Button>("Area");
    area.stretch = eng::ui::Stretch::Both;
    area.size = {0, 0};
    // With this control in reach the focus order is empty, although Pause lies above it at depth
    // 1.
    area.takesActionKey = true;
    auto& pause = add<eng::ui::Button>("Pause", {500, -250});
    pause.depth = 1;
    std::vector<bool> presses;
    area.onPress.add([&presses](bool down) { presses.push_back(down); });
    const int pauseClicks = clicks(pause);

    EXPECT_TRUE(ui.focusOrder().empty()) << "a run has no menu to move through";
    EXPECT_EQ(ui.keyTarget(), &area);
    EXPECT_TRUE(ui.navigate(Key::Press));
    EXPECT_TRUE(area.pressed());
    EXPECT_TRUE(ui.navigate(Key::Release));
    EXPECT_EQ(presses, (std::vector<bool>{true, false}));
    EXPECT_EQ(count(pauseClicks), 0);

    // Held while the window loses the focus: let go, and no click.
    ui.navigate(Key::Press);
    // Cancelling sends the release itself, the fourth entry in presses, so the key's own release
    // finds nothing held and returns false.
    ui.cancelKeys();
    EXPECT_FALSE(area.pressed());
    EXPECT_FALSE(ui.navigate(Key::Release)) << "the release has nothing left to let go";
    EXPECT_EQ(presses, (std::vector<bool>{true, false, true, false}));
}

TEST_F(Focus, EnterClicksOnItsReleaseAndOnlyTheControlThatHadThePress) {
    auto& a = add<eng::ui::Button>("A", {-200, 0});
    auto& b = add<eng::ui::Button>("B", {200, 0});
    a.mainControl = true;
    const int aClicks = clicks(a), bClicks = clicks(b);
    // A has the focus as the main control, so it takes this press and keeps it until the release,
    // wherever the focus goes meanwhile.
    ui.navigate(Key::Press);
    EXPECT_EQ(count(aClicks), 0) << "a click comes with the release";
    ui.navigate(Key::Right); // the focus moves while the key is down
    ui.navigate(Key::Release);
    EXPECT_EQ(count(aClicks), 1);
    EXPECT_EQ(count(bClicks), 0);
    b.isEnabled = false;
    EXPECT_EQ(ui.focusOrder().size(), 1u) << "a disabled button takes no focus";
}

TEST_F(Focus, ALayerFadedOutToNothingTakesNoPointer) {
    eng::GameObject& layer = engine.scene().createObject("Layer", &root.gameObject().transform());
    auto& group = layer.addComponent<eng::ui::Widget>();
    group.stretch = eng::ui::Stretch::Both;
    group.size = {0, 0};
    auto& button = add<eng::ui::Button>("Button", {0, 0}, {100, 100}, &layer);
    const glm::vec2 centre{640.0f, 360.0f};
    EXPECT_EQ(ui.widgetAt(centre), &button);
    // Alpha multiplies down the tree, so the button is at 0 too while its own colour is untouched,
    // and it drops out of the hit test and the focus order.
    group.color.a = 0.0f; // its fade has run out
    EXPECT_EQ(ui.widgetAt(centre), nullptr);
    EXPECT_TRUE(ui.focusOrder().empty());
}

TEST_F(Focus, TheFocusIsDrawnOnlyAfterAKeyAndAMouseMoveHidesIt) {
    auto& a = add<eng::ui::Button>("A");
    a.mainControl = true;
    // Builds a fresh draw list at each call and looks for a rectangle in the focus colour.
    const auto ringDrawn = [&] {
        for (const eng::ui::DrawCommand& c : ui.buildDrawList().commands())
            if (c.kind == eng::ui::DrawCommand::Kind::Rect && c.color == ui.focusColor)
                return true;
        return false;
    };
    EXPECT_FALSE(ringDrawn());
    // There is no second control to move to: the key alone is enough to show the focus.
    ui.navigate(Key::Down);
    EXPECT_TRUE(ui.focusShown());
    EXPECT_TRUE(ringDrawn());
    ui.hideFocus();
    EXPECT_FALSE(ringDrawn());
}

} // namespace
