// SDL events into the engine's input state, as the desktop feeds them: a table of event sequences
// and the state they must leave. No display: SDL events are plain structs.
#include "platform/input/input.h"
#include "platform/input/sdl_events.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using T = eng::InputEvent::Type;

// SDL_Event is a union, so a builder may only write the member that belongs to its type: here that
// is the key member, and the type must be SDL_KEYDOWN or SDL_KEYUP. Only the key symbol, the
// modifiers and the repeat mark are filled in. A test that depends on another key field, such as
// the scancode, has to set it first.
SDL_Event key(Uint32 type, SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    // SDL sends further key-down events while a key is held and marks them with a non-zero repeat.
    // The table passes 1 for the second Space press and expects it to translate to None.
    e.key.repeat = repeat;
    return e;
}
// Positions are in window pixels, unlike those of finger() below. The default device id of 0
// stands for an ordinary mouse; passing SDL_TOUCH_MOUSEID instead makes the event one that SDL
// derives from a touch.
SDL_Event mouse(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}
// Touch positions run from 0 to 1 across the window, not in pixels. In the 800 by 600 window of
// these tests, (0.5, 0.5) is the point (400, 300), which is why the mouse copy of that touch in
// the table uses those numbers.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
// The device id is the joystick's instance id. Its default of 3 is shared by a press and its
// release, so both come from the same pad unless a case says otherwise.
SDL_Event pad(Uint32 type, Uint8 button, SDL_JoystickID which = 3) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.button = button;
    e.cbutton.which = which;
    return e;
}
// Window events share one SDL type and are told apart by the event byte inside. The two data
// values carry the width and height for a size change; the focus, minimise and close cases leave
// them at 0.
SDL_Event window(Uint8 event, int w = 0, int h = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.data1 = w;
    e.window.data2 = h;
    return e;
}
// For events that are told by their type alone, such as SDL_QUIT.
SDL_Event plain(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

// The rows below fill this struct by position, and the four flags sit side by side as plain bools.
// Reordering the fields would still compile but silently change what the rows expect, so a new
// field is best added at the end.
struct Case {
    // This becomes part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores and wants no duplicates within the suite.
    const char* name;
    std::vector<SDL_Event> events; // all within one frame
    // Needs one entry per event, None included, because the whole list is compared with what the
    // translation returned, length as well as order.
    std::vector<T> translated;     // what each event means (None = ignored)
    // Held is the state after the last event, while Down and Up say whether a press or a release
    // happened at some point in the frame. A tap of Space within the frame therefore reads held
    // false, Down true, Up true.
    bool fire1Held, fire1Down, fire1Up, backHeld;
    std::size_t pointers; // held afterwards
};

class SdlToInput : public ::testing::TestWithParam<Case> {};

// Feeds the events through the translation and into a new Input one at a time, and looks at the
// state only after the last. This checks both halves: the list of types shows what the translation
// made of an event, and the queries show what Input did with it.
TEST_P(SdlToInput, LeavesTheExpectedState) {
    const Case& c = GetParam();
    eng::Input input;
    // The same size as in the context given to the translation below. Keep the two in step, so
    // that scaled touch positions and the input state refer to one window.
    input.setWindowSize(800, 600);
    // Called once, before the events, and not again before the checks. The Down and Up flags
    // describe a single frame, so starting another one after the loop would put the expected
    // presses and releases in the past.
    input.beginFrame();
    std::vector<T> translated;
    for (const SDL_Event& e : c.events) {
        // The translation is handed the event and the window size but not the Input. What depends
        // on earlier events, such as whether a second finger is a new press, is therefore settled
        // when the event is applied.
        const eng::InputEvent ev = eng::translateSdlEvent(e, eng::SdlEventContext{800, 600});
        // Recorded for ignored events too, so a None stays at its own place in the list, and a
        // mismatch shows which event was misread.
        translated.push_back(ev.type);
        input.apply(ev);
    }
    EXPECT_EQ(translated, c.translated);
    EXPECT_EQ(input.getButton(eng::Button::Fire1), c.fire1Held);
    // A release later in the frame must not wipe out the press. With Enter pressed, released, and
    // then keypad Enter pressed, held, Down and Up are all true at once.
    EXPECT_EQ(input.getButtonDown(eng::Button::Fire1), c.fire1Down);
    EXPECT_EQ(input.getButtonUp(eng::Button::Fire1), c.fire1Up);
    EXPECT_EQ(input.getButton(eng::Button::Back), c.backHeld);
    // Fire1 and the pointers are counted apart. With fingers 1 and 2 down and finger 1 then
    // lifted, Fire1 is released although finger 2 still rests on the screen, and one pointer
    // remains.
    EXPECT_EQ(input.pointers().size(), c.pointers);
}

// Several rows end holds without a matching release event. In the focus loss row, Space and the
// left mouse button both hold Fire1 and Escape holds Back; the one FocusLost must clear them all,
// leaving Fire1 with its Up flag set, Back not held and no pointers.
INSTANTIATE_TEST_SUITE_P(Events, SdlToInput,
                         ::
                             testing::Values(Case{"space",
                                                  {key(SDL_KEYDOWN, SDLK_SPACE)},
                                                  {T::ButtonDown},
                                                  true,
                                                  true,
                                                  false,
                                                  false,
                                                  0},
                                             Case{"space_repeat_is_one_press",
                                                  {key(SDL_KEYDOWN, SDLK_SPACE),
                                                   key(SDL_KEYDOWN, SDLK_SPACE, KMOD_NONE, 1)},
                                                  {T::ButtonDown, T::None},
                                                  true,
                                                  true,
                                                  false,
                                                  false,
                                                  0},
                                             Case{"tap_inside_one_frame",
                                                  {key(SDL_KEYDOWN, SDLK_SPACE), key(SDL_KEYUP, SDLK_SPACE)},
                                                  {T::ButtonDown, T::ButtonUp},
                                                  false,
                                                  true,
                                                  true,
                                                  false,
                                                  0},
                                             Case{"left_mouse_is_pointer_and_fire1",
                                                  {mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20)},
                                                  {T::PointerDown},
                                                  true,
                                                  true,
                                                  false,
                                                  false,
                                                  1},
                                             Case{"right_mouse_is_nothing",
                                                  {mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 20)},
                                                  {T::None},
                                                  false,
                                                  false,
                                                  false,
                                                  false,
                                                  0},
                                             Case{"mouse_copy_of_a_touch_is_dropped",
                                                  {finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f),
                                                   mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 400, 300,
                                                         SDL_TOUCH_MOUSEID)},
                                                  {T::PointerDown, T::None},
                                                  true,
                                                  true,
                                                  false,
                                                  false,
                                                  1},
                                             Case{"second_finger_is_a_pointer_not_a_second_press",
                                                  {finger(SDL_FINGERDOWN, 1, 0.2f, 0.2f),
                                                   finger(SDL_FINGERDOWN, 2, 0.8f, 0.8f),
                                                   finger(SDL_FINGERUP, 1, 0.2f, 0.2f)},
                                                  {T::PointerDown, T::PointerDown, T::PointerUp},
                                                  false,
                                                  true,
                                                  true,
                                                  false,
                                                  1},
                                             Case{"escape_and_phone_back",
                                                  {key(SDL_KEYDOWN, SDLK_ESCAPE),
                                                   key(SDL_KEYDOWN, SDLK_AC_BACK)},
                                                  {T::ButtonDown, T::ButtonDown},
                                                  false,
                                                  false,
                                                  false,
                                                  true,
                                                  0},
                                             Case{"gamepad_south_is_fire1",
                                                  {pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A)},
                                                  {T::ButtonDown},
                                                  true,
                                                  true,
                                                  false,
                                                  false,
                                                  0},
                                             Case{"gamepad_b_and_back_are_back",
                                                  {pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_B),
                                                   pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_BACK)},
                                                  {T::ButtonDown, T::ButtonDown},
                                                  false,
                                                  false,
                                                  false,
                                                  true,
                                                  0},
                                             Case{"alt_enter_toggles_full_screen_and_is_not_fire1",
                                                  {key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT)},
                                                  {T::ToggleFullScreen},
                                                  false,
                                                  false,
                                                  false,
                                                  false,
                                                  0},
                                             Case{"function_keys_are_window_commands",
                                                  {key(SDL_KEYDOWN, SDLK_F11), key(SDL_KEYDOWN, SDLK_F12),
                                                   key(SDL_KEYDOWN, SDLK_F1)},
                                                  {T::ToggleFullScreen, T::Screenshot, T::ToggleInspector},
                                                  false,
                                                  false,
                                                  false,
                                                  false,
                                                  0},
                                             Case{"enter_is_fire1_as_space_is",
                                                  {key(SDL_KEYDOWN, SDLK_RETURN), key(SDL_KEYUP, SDLK_RETURN),
                                                   key(SDL_KEYDOWN, SDLK_KP_ENTER)},
                                                  {T::ButtonDown, T::ButtonUp, T::ButtonDown},
                                                  true,
                                                  true,
                                                  true,
                                                  false,
                                                  0},
                                             Case{
                                                 "another_key_is_any_key_only",
                                                 {key(SDL_KEYDOWN, SDLK_a), key(SDL_KEYUP, SDLK_a)},
                                                 {T::OtherKey, T::None},
                                                 false,
                                                 false,
                                                 false,
                                                 false,
                                                 0},
                                             Case{
                                                 "focus_loss_releases_every_hold",
                                                 {key(SDL_KEYDOWN, SDLK_SPACE),
                                                  mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 5),
                                                  key(SDL_KEYDOWN, SDLK_ESCAPE),
                                                  window(SDL_WINDOWEVENT_FOCUS_LOST)},
                                                 {T::ButtonDown, T::PointerDown, T::ButtonDown, T::FocusLost},
                                                 false,
                                                 true,
                                                 true,
                                                 false,
                                                 0},
                                             Case{
                                                 "minimising_is_losing_focus", {key(SDL_KEYDOWN, SDLK_SPACE), window(SDL_WINDOWEVENT_MINIMIZED)}, {T::ButtonDown, T::FocusLost}, false, true, true, false, 0},
                                             Case{"window_close_and_quit",
                                                  {window(SDL_WINDOWEVENT_CLOSE), plain(SDL_QUIT)},
                                                  {T::Quit, T::Quit},
                                                  false,
                                                  false,
                                                  false,
                                                  false,
                                                  0},
                                             Case{
                                                 "gamepad_unplugged_mid_press",
                                                 {pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A, 3),
                                                  [] {
                                                      // Built in place because a removal uses the cdevice
                                                      // member of the union, which none of the builders
                                                      // above fills.
                                                      SDL_Event e{};
                                                      e.type = SDL_CONTROLLERDEVICEREMOVED;
                                                      // Must equal the id passed to pad() in the press
                                                      // before it, since the removal is meant to be of the
                                                      // pad that holds Fire1. No button-up event follows,
                                                      // so the expected Up flag can only come from the
                                                      // removal.
                                                      e.cdevice.which = 3;
                                                      return e;
                                                  }()},
                                                 {T::ButtonDown, T::GamepadRemoved},
                                                 false,
                                                 true,
                                                 true,
                                                 false,
                                                 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Which game button each key and pad button is, beyond Fire1 and Back.
struct ButtonCase {
    const char* name;
    // The press and the release are separate events so that their modifiers may differ, as they do
    // when Shift is let go before Tab.
    SDL_Event down;
    SDL_Event up;
    eng::Button button;
};

class SdlButtons : public ::testing::TestWithParam<ButtonCase> {};

// Applies the press and the release within one frame, checking the held state after each, and then
// reads the recorded button events to see that they came in that order.
TEST_P(SdlButtons, PressAndReleaseTheirButton) {
    const ButtonCase& c = GetParam();
    eng::Input input;
    input.beginFrame();
    // An empty context will do, because key and pad button events carry no position to scale.
    input.apply(eng::translateSdlEvent(c.down, {}));
    EXPECT_TRUE(input.getButtonDown(c.button));
    EXPECT_TRUE(input.getButton(c.button));
    input.apply(eng::translateSdlEvent(c.up, {}));
    EXPECT_FALSE(input.getButton(c.button));
    // An assertion rather than an expectation, because the lines below index both entries. The
    // exact count also shows that one press and one release leave no extra events behind.
    ASSERT_EQ(input.buttonEvents().size(), 2u);
    EXPECT_EQ(input.buttonEvents()[0].button, c.button);
    EXPECT_TRUE(input.buttonEvents()[0].down);
    EXPECT_FALSE(input.buttonEvents()[1].down);
}

// Tab and Shift+Tab have the same key symbol and differ only in the modifier, which is what
// separates Next from Previous.
INSTANTIATE_TEST_SUITE_P(
    Keys, SdlButtons,
    ::testing::Values(
        ButtonCase{"p", key(SDL_KEYDOWN, SDLK_p), key(SDL_KEYUP, SDLK_p), eng::Button::Pause},
        ButtonCase{"up", key(SDL_KEYDOWN, SDLK_UP), key(SDL_KEYUP, SDLK_UP), eng::Button::Up},
        ButtonCase{"down", key(SDL_KEYDOWN, SDLK_DOWN), key(SDL_KEYUP, SDLK_DOWN), eng::Button::Down},
        ButtonCase{"left", key(SDL_KEYDOWN, SDLK_LEFT), key(SDL_KEYUP, SDLK_LEFT), eng::Button::Left},
        ButtonCase{"right", key(SDL_KEYDOWN, SDLK_RIGHT), key(SDL_KEYUP, SDLK_RIGHT), eng::Button::Right},
        ButtonCase{"tab", key(SDL_KEYDOWN, SDLK_TAB), key(SDL_KEYUP, SDLK_TAB), eng::Button::Next},
        ButtonCase{"shift_tab", key(SDL_KEYDOWN, SDLK_TAB, KMOD_LSHIFT),
                   key(SDL_KEYUP, SDLK_TAB, KMOD_LSHIFT), eng::Button::Previous},
        // Shift let go before Tab: the release still ends the press.
        ButtonCase{"shift_tab_released_after_shift", key(SDL_KEYDOWN, SDLK_TAB, KMOD_LSHIFT),
                   key(SDL_KEYUP, SDLK_TAB), eng::Button::Previous},
        ButtonCase{"pad_start", pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_START),
                   pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_START), eng::Button::Pause},
        ButtonCase{"pad_dpad_up", pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_UP),
                   pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_UP), eng::Button::Up},
        ButtonCase{"pad_dpad_right", pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_RIGHT),
                   pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_RIGHT), eng::Button::Right}),
    [](const auto& info) { return std::string(info.param.name); });

// The fractions are multiplied by the window size in the context: 0.25 of 800 is 200 across, and
// 0.75 of 600 is 450 down. Using different fractions and a window that is not square exposes
// swapped axes.
TEST(SdlEvents, TouchPositionsAreScaledToTheWindow) {
    const eng::InputEvent e =
        eng::translateSdlEvent(finger(SDL_FINGERDOWN, 4, 0.25f, 0.75f), eng::SdlEventContext{800, 600});
    EXPECT_EQ(e.type, T::PointerDown);
    // The finger's id comes through as the pointer's number, which lets a later move or release be
    // matched to the same finger.
    EXPECT_EQ(e.pointer, 4);
    EXPECT_FLOAT_EQ(e.position.x, 200.0f);
    EXPECT_FLOAT_EQ(e.position.y, 450.0f);
}

// The context is left empty, so the expected 1024 by 576 can only come from the event's own data.
// SDL sends SIZE_CHANGED whether the user or the program changed the size.
TEST(SdlEvents, ResizeCarriesTheNewSize) {
    const eng::InputEvent e = eng::translateSdlEvent(window(SDL_WINDOWEVENT_SIZE_CHANGED, 1024, 576), {});
    EXPECT_EQ(e.type, T::Resized);
    EXPECT_EQ(e.size, glm::ivec2(1024, 576));
}

} // namespace
