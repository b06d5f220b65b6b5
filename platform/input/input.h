// The game's input state for one frame: the virtual buttons "Fire1" and "Back", pointers (mouse and
// touch) for the UI, window focus and connected gamepads. Sources feed it through apply(); game code
// reads it through engine().input().
#pragma once

#include "platform/input/input_event.h"

#include <glm/vec2.hpp>

#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct PointerEvent {
    enum class Phase : std::uint8_t { Down, Move, Up, Cancel };
    Phase phase;
    PointerId id;
    glm::vec2 window; // pixels, origin top left
    glm::vec2 ui;     // UI units: window scaled to the UI reference height
    bool primary;     // the first pointer down; it also drives "Fire1"
};

// A press or release of a game button by a key, a pad or a script (pointers have their own events).
struct ButtonEvent {
    Button button;
    bool down;
    InputSource source;
    int device;
};

struct Pointer {
    PointerId id;
    glm::vec2 window;
    glm::vec2 ui;
    bool primary;
};

class Input {
public:
    Input();

    // Held now; went down / up during this frame (both can be true for a tap inside one frame).
    bool getButton(Button button) const { return m_buttons[index(button)].held(); }
    bool getButtonDown(Button button) const { return m_buttons[index(button)].down; }
    bool getButtonUp(Button button) const { return m_buttons[index(button)].up; }
    // By name ("Fire1", "Back"); an unknown name is false and logged once.
    bool getButton(std::string_view name) const;
    bool getButtonDown(std::string_view name) const;
    bool getButtonUp(std::string_view name) const;
    // The press was handled before the game saw it (a modal advert took the back key): for the rest
    // of this frame the button reads as not having gone down. Holding is unchanged.
    void takeButtonDown(Button button) { m_buttons[index(button)].down = false; }

    // The key, pad and script presses and releases of this frame, in the order they happened: a
    // button's first such hold is its press, its last release its release. What a menu's focus follows.
    const std::vector<ButtonEvent>& buttonEvents() const { return m_buttonEvents; }
    // Any key, pad button or pointer went down this frame, also one that is none of the game's buttons.
    bool anyPressed() const { return m_anyPressed; }

    // Pointers held now, and every pointer change of this frame in the order it happened.
    const std::vector<Pointer>& pointers() const { return m_pointers; }
    const std::vector<PointerEvent>& pointerEvents() const { return m_events; }
    // Last known position of the mouse or the primary touch.
    glm::vec2 pointerPosition() const { return m_lastPosition; }
    glm::vec2 pointerUiPosition() const { return toUi(m_lastPosition); }

    bool hasFocus() const { return m_focused; }
    bool focusLost() const { return m_focusLost; }     // during this frame
    bool focusGained() const { return m_focusGained; } // during this frame
    int gamepadCount() const { return static_cast<int>(m_gamepads.size()); }

    // UI units keep a fixed height (the UI's virtual resolution) and follow the window's aspect.
    void setWindowSize(int width, int height);
    glm::ivec2 windowSize() const { return m_windowSize; }
    void setUiReferenceHeight(float height);
    glm::vec2 toUi(glm::vec2 window) const;

    // Called by the engine at the start of each frame: clears this frame's edges and events.
    void beginFrame();
    // The one path every source takes. Window commands (quit, full screen, ...) are ignored here.
    void apply(const InputEvent& event);
    // Releases every held button and pointer (pointers as cancelled), so a press never outlives
    // the focus; a control that toggles on press and on release stays in step.
    void releaseAll();

private:
    struct Hold {
        InputSource source;
        int device;
        friend bool operator==(const Hold&, const Hold&) = default;
    };
    struct ButtonState {
        std::vector<Hold> holds;
        bool down = false;
        bool up = false;
        bool held() const { return !holds.empty(); }
        // Holds by keys, pads and scripts, which the UI's focus hears of.
        int keyHolds() const;
    };

    static std::size_t index(Button b) { return static_cast<std::size_t>(b); }
    void press(Button b, Hold hold);
    void release(Button b, Hold hold);
    void pointerDown(PointerId id, glm::vec2 at);
    void pointerMove(PointerId id, glm::vec2 at);
    void pointerUp(PointerId id, glm::vec2 at, PointerEvent::Phase phase);
    void gamepadRemoved(int device);
    void dropHold(Button b, std::vector<Hold>::iterator it);
    const ButtonState* byName(std::string_view name) const;

    std::array<ButtonState, kButtonCount> m_buttons;
    std::vector<Pointer> m_pointers;
    std::vector<PointerEvent> m_events;
    std::vector<ButtonEvent> m_buttonEvents;
    std::vector<int> m_gamepads;
    glm::vec2 m_lastPosition{0.0f};
    glm::ivec2 m_windowSize{1280, 720};
    float m_uiHeight = 720.0f;
    bool m_focused = true;
    bool m_focusLost = false;
    bool m_focusGained = false;
    bool m_anyPressed = false;
    mutable std::set<std::string, std::less<>> m_unknownNames;
};

} // namespace eng
