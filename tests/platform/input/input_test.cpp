// The input state's rules: holds from several sources, frame edges, pointers for the UI, and that
// every press gets its release even when the focus goes.
#include "platform/input/input.h"
#include "platform/log/log.h"

#include <gtest/gtest.h>

namespace {

using eng::Button;
using eng::InputEvent;
using eng::InputSource;
using eng::PointerEvent;
using T = InputEvent::Type;

// Feeds hand-built events to eng::Input and checks the state they leave: holds, one-frame edges,
// pointer events and focus. A frame starts with beginFrame, which drops the edges and pointer
// events of the one before; apply then changes the state at once, so several tests query between
// two calls. A hold belongs to its source, which is why one button can be down twice and ends with
// its last holder. The helpers default to the keyboard and the mouse pointer.
InputEvent down(Button b, InputSource s = InputSource::Keyboard) {
    return InputEvent::buttonDown(b, s);
}
InputEvent up(Button b, InputSource s = InputSource::Keyboard) {
    return InputEvent::buttonUp(b, s);
}
InputEvent pointer(T type, glm::vec2 at, eng::PointerId id = eng::kMousePointer) {
    return InputEvent::pointerAt(type, id, at);
}

// Stands for a control that flips on press and on release, as the run's acceleration control
// does: it must be back where it started once the player has let go, whatever happened between.
struct Toggle {
    bool on = false;
    // Down flips the control, and Up and Cancel both flip it back, so a press that never got its
    // end would leave it inverted. Moves are skipped.
    void read(const eng::Input& input) {
        for (const PointerEvent& e : input.pointerEvents())
            if (e.phase != PointerEvent::Phase::Move)
                on = !on;
    }
};

TEST(Input, FocusLossReleasesSoATogglingControlEndsWhereItStarted) {
    eng::Input input;
    Toggle toggle;
    // Clear, apply, then read, once per frame: a second read before the next beginFrame would
    // count the same event twice.
    const auto frame = [&](std::initializer_list<InputEvent> events) {
        input.beginFrame();
        for (const InputEvent& e : events)
            input.apply(e);
        toggle.read(input);
    };
    frame({pointer(T::PointerDown, {100, 100})});
    EXPECT_TRUE(toggle.on);
    frame({InputEvent::of(T::FocusLost)});
    EXPECT_FALSE(toggle.on) << "the hold was cancelled with the focus";
    // A pointer press also holds Fire1, so cancelling the pointer has to lift the button too.
    EXPECT_TRUE(input.getButtonUp(Button::Fire1));
    // The system delivers the late mouse-up once the window is back: it has no press to end.
    frame({InputEvent::of(T::FocusGained), pointer(T::PointerUp, {100, 100})});
    EXPECT_FALSE(toggle.on);
    EXPECT_FALSE(input.getButtonUp(Button::Fire1));
    EXPECT_FALSE(input.getButton(Button::Fire1));
}

TEST(Input, ACancelledTouchReleasesEverythingHeld) {
    eng::Input input;
    input.apply(down(Button::Back));
    input.apply(pointer(T::PointerDown, {1, 1}, 5));
    input.apply(pointer(T::PointerDown, {2, 2}, 6));
    // Clears the two Down events, leaving just the cancels to count.
    input.beginFrame();
    // Cancelling touch 5 also ends touch 6 and the Back key, which came from another source.
    input.apply(pointer(T::PointerCancel, {1, 1}, 5));
    EXPECT_FALSE(input.getButton(Button::Back));
    EXPECT_FALSE(input.getButton(Button::Fire1));
    EXPECT_TRUE(input.pointers().empty());
    ASSERT_EQ(input.pointerEvents().size(), 2u);
    for (const PointerEvent& e : input.pointerEvents())
        EXPECT_EQ(e.phase, PointerEvent::Phase::Cancel);
}

TEST(Input, AButtonHeldFromTwoSourcesIsReleasedByTheLast) {
    eng::Input input;
    input.apply(down(Button::Fire1, InputSource::Keyboard));
    input.apply(pointer(T::PointerDown, {3, 3}));
    input.beginFrame();
    // The pointer still holds Fire1, so this lifts only the keyboard's share and makes no up edge.
    input.apply(up(Button::Fire1, InputSource::Keyboard));
    EXPECT_TRUE(input.getButton(Button::Fire1));
    EXPECT_FALSE(input.getButtonUp(Button::Fire1));
    input.beginFrame();
    input.apply(pointer(T::PointerUp, {3, 3}));
    EXPECT_FALSE(input.getButton(Button::Fire1));
    EXPECT_TRUE(input.getButtonUp(Button::Fire1));
}

TEST(Input, EdgesLastOneFrameHoldsStay) {
    eng::Input input;
    input.apply(down(Button::Fire1));
    EXPECT_TRUE(input.getButtonDown(Button::Fire1));
    input.beginFrame();
    EXPECT_TRUE(input.getButton(Button::Fire1));
    EXPECT_FALSE(input.getButtonDown(Button::Fire1));
    input.apply(down(Button::Fire1)); // the same key again is not a new press
    EXPECT_FALSE(input.getButtonDown(Button::Fire1));
}

TEST(Input, PointerEventsInOrderWithUiPositions) {
    eng::Input input;
    input.setWindowSize(1920, 1080);
    input.setUiReferenceHeight(720.0f);
    input.apply(pointer(T::PointerDown, {960, 540}));
    input.apply(pointer(T::PointerMove, {1920, 1080}));
    input.apply(pointer(T::PointerUp, {1920, 0}));
    const auto& events = input.pointerEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].phase, PointerEvent::Phase::Down);
    EXPECT_EQ(events[1].phase, PointerEvent::Phase::Move);
    EXPECT_EQ(events[2].phase, PointerEvent::Phase::Up);
    EXPECT_TRUE(events[0].primary);
    // Window pixels are scaled by reference height over window height, 720 / 1080: 960 becomes
    // 640, 540 becomes 360 and 1920 becomes 1280.
    EXPECT_FLOAT_EQ(events[0].ui.x, 640.0f);
    EXPECT_FLOAT_EQ(events[0].ui.y, 360.0f);
    EXPECT_FLOAT_EQ(events[1].ui.x, 1280.0f);
    // Stays in window pixels and follows the last event, the release included.
    EXPECT_EQ(input.pointerPosition(), glm::vec2(1920, 0));
}

TEST(Input, MouseMovesWithoutAPressOnlyMoveThePosition) {
    eng::Input input;
    input.apply(pointer(T::PointerMove, {40, 50}));
    // Without a held pointer, a move is no event for the UI.
    EXPECT_TRUE(input.pointerEvents().empty());
    EXPECT_EQ(input.pointerPosition(), glm::vec2(40, 50));
}

TEST(Input, FocusEdgesOnceAndUnpluggedPadsLetGo) {
    eng::Input input;
    input.apply(InputEvent::gamepad(T::GamepadAdded, 3));
    input.apply(InputEvent::gamepad(T::GamepadAdded, 3));
    input.apply(InputEvent::gamepad(T::GamepadAdded, 4));
    // Pad 3 was announced twice and counts once.
    EXPECT_EQ(input.gamepadCount(), 2);
    input.apply(InputEvent::buttonDown(Button::Fire1, InputSource::Gamepad, 3));
    input.apply(InputEvent::buttonDown(Button::Fire1, InputSource::Gamepad, 4));
    input.apply(InputEvent::gamepad(T::GamepadRemoved, 3));
    EXPECT_TRUE(input.getButton(Button::Fire1)) << "the other pad still holds it";
    EXPECT_EQ(input.gamepadCount(), 1);

    input.beginFrame();
    input.apply(InputEvent::of(T::FocusLost));
    // The repeat must not wipe out the edge set by the first loss in this frame.
    input.apply(InputEvent::of(T::FocusLost));
    EXPECT_TRUE(input.focusLost());
    EXPECT_FALSE(input.hasFocus());
    input.beginFrame();
    input.apply(InputEvent::of(T::FocusLost));
    EXPECT_FALSE(input.focusLost()) << "already without focus";
    input.apply(InputEvent::of(T::FocusGained));
    EXPECT_TRUE(input.focusGained());
    EXPECT_TRUE(input.hasFocus());
}

TEST(Input, ButtonsByNameAndUnknownNamesLoggedOnce) {
    eng::Input input;
    input.apply(down(Button::Back));
    EXPECT_TRUE(input.getButton("Back"));
    // "Cancel" is a second name for Button::Back.
    EXPECT_TRUE(input.getButtonDown("Cancel"));
    EXPECT_FALSE(input.getButton("Fire1"));
    eng::log::Capture log;
    EXPECT_FALSE(input.getButton("Jump"));
    EXPECT_FALSE(input.getButtonDown("Jump"));
    // Both queries asked for the same unknown name and still left one line.
    EXPECT_EQ(log.count("\"Jump\" does not exist"), 1u);
}

} // namespace
