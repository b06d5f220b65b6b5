// One input happening, as every source reports it: the desktop's SDL events and the scripted source
// of the bot and the tests go through the same Input::apply.
// Tested through tests/platform/input/input_test.cpp (each kind of event applied to the input state, buttons
// by name), tests/platform/input/sdl_events_test.cpp (SDL's events turned into them) and
// tests/platform/input/scripted_input_test.cpp.
#pragma once

#include <glm/vec2.hpp>

#include <cstdint>
#include <optional>
#include <string_view>

namespace eng {

// The game's virtual buttons.
enum class Button : std::uint8_t {
    Fire1, // left mouse or the first touch, Space, Enter, gamepad south button (A)
    Back,  // Escape, the phone's back key, gamepad Back or East (B)
    Pause, // P, gamepad Start
    // Moving a menu's focus: the arrow keys, the D-pad and the left stick; Tab and Shift+Tab.
    Up,
    Down,
    Left,
    Right,
    Next,
    Previous,
};
inline constexpr int kButtonCount = 9;

std::string_view buttonName(Button button);
// "Fire1", "Back" (also "Cancel", the usual name of the escape button), "Pause", "Up", "Down",
// "Left", "Right", "Next", "Previous".
std::optional<Button> buttonFromName(std::string_view name);

enum class InputSource : std::uint8_t { Keyboard, Pointer, Gamepad, Script };

using PointerId = std::int64_t;
inline constexpr PointerId kMousePointer = -1; // touches use their finger ids

struct InputEvent {
    enum class Type : std::uint8_t {
        None,
        ButtonDown,
        ButtonUp,
        PointerDown,
        PointerMove,
        PointerUp,
        PointerCancel, // the system took the touch away: everything held is released
        FocusLost,
        FocusGained,
        GamepadAdded,   // device: the SDL device index until opened, then the pad's instance id
        GamepadRemoved, // device: the pad's instance id
        Resized,        // size: the window's new size in pixels
        // Window commands, handled by the desktop host rather than the game's input state.
        Quit,
        ToggleFullScreen,
        Screenshot,
        ToggleInspector,
        // A key or pad button that is none of the game's buttons: it still counts as "any key".
        OtherKey,
    };

    Type type = Type::None;
    Button button = Button::Fire1;
    InputSource source = InputSource::Keyboard;
    int device = 0; // which keyboard / gamepad; presses from different devices are held separately
    PointerId pointer = kMousePointer;
    glm::vec2 position{0.0f}; // window pixels, origin top left
    glm::ivec2 size{0};

    static InputEvent buttonDown(Button b, InputSource s, int device = 0) {
        return {Type::ButtonDown, b, s, device};
    }
    static InputEvent buttonUp(Button b, InputSource s, int device = 0) {
        return {Type::ButtonUp, b, s, device};
    }
    static InputEvent pointerAt(Type t, PointerId id, glm::vec2 at) {
        InputEvent e;
        e.type = t;
        e.source = InputSource::Pointer;
        e.pointer = id;
        e.position = at;
        return e;
    }
    static InputEvent of(Type t) {
        InputEvent e;
        e.type = t;
        return e;
    }
    static InputEvent gamepad(Type t, int device) {
        InputEvent e;
        e.type = t;
        e.source = InputSource::Gamepad;
        e.device = device;
        return e;
    }
    static InputEvent resized(int width, int height) {
        InputEvent e;
        e.type = Type::Resized;
        e.size = {width, height};
        return e;
    }
};

} // namespace eng
