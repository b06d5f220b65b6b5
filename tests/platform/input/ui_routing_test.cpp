// The engine hands the frame's pointer events to the UI toolkit: a press and release on a button is a
// click, and a press cut short by losing the focus is released without one.
#include "platform/engine/engine.h"
#include "platform/input/scripted_input.h"
#include "platform/render/screen.h"
#include "platform/scene/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/toolkit.h"
#include "platform/ui/widget.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class UiRouting : public ::testing::Test {
protected:
    // Before the engine: the button still reports its release while the engine tears the scene down.
    int clicks = 0;
    std::vector<bool> presses;
    eng::ScriptedInput script;
    eng::Engine engine;
    eng::ui::Button* button = nullptr;

    UiRouting() {
        engine.addSystem(script);
        auto& root = engine.scene().createObject("Root").addComponent<eng::ui::UiRoot>();
        eng::GameObject& o = engine.scene().createObject("Play", &root.transform());
        button = &o.addComponent<eng::ui::Button>(); // 240 x 96 in the middle of 1280 x 720
        button->onClick.add([this] { ++clicks; });
        button->onPress.add([this](bool down) { presses.push_back(down); });
        engine.runFrame(1.0 / 60.0);
    }
    void frame() { engine.runFrame(1.0 / 60.0); }
};

TEST_F(UiRouting, PressAndReleaseOnAButtonIsAClick) {
    script.pointerDown({640, 360});
    frame();
    EXPECT_TRUE(button->pressed());
    script.pointerUp({650, 370});
    frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(presses, (std::vector<bool>{true, false}));
}

TEST_F(UiRouting, FingersAndTheMouseAreSeparatePointers) {
    script.pointerDown({640, 360}, 0); // finger 0 must not be mistaken for "no pointer"
    frame();
    EXPECT_TRUE(button->pressed());
    script.pointerUp({10, 10}, eng::kMousePointer); // the mouse was never down
    frame();
    EXPECT_TRUE(button->pressed());
    script.pointerUp({640, 360}, 0);
    frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiRouting, LosingTheFocusMidPressReleasesWithoutAClick) {
    script.pointerDown({640, 360});
    frame();
    script.push(eng::InputEvent::of(eng::InputEvent::Type::FocusLost));
    frame();
    EXPECT_FALSE(button->pressed());
    script.push(eng::InputEvent::of(eng::InputEvent::Type::FocusGained));
    script.pointerUp({640, 360});
    frame();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(presses, (std::vector<bool>{true, false})) << "the press got its release, once";
}

TEST_F(UiRouting, HeadlessScreenSizeIsTheUisToo) {
    ASSERT_TRUE(engine.screen().setResolution(2560, 1440, false));
    frame();
    EXPECT_EQ(engine.ui().screenSize(), glm::vec2(2560, 1440));
    script.pointerDown({1280, 720}); // the middle of the bigger screen
    frame();
    EXPECT_TRUE(button->pressed());
}

} // namespace
