/*
 * Turns input events into the button and pointer state that the game reads during a frame. apply()
 * sends each event to the matching press, pointer, focus or gamepad handling, and the first
 * pointer down also holds Fire1. beginFrame() clears only what belongs to one frame, namely the
 * down and up flags, the pointer events and the focus changes; holds and pointers last until
 * released. It must run before the frame's events are applied, or their flags are wiped before
 * anyone reads them.
 */
#include "platform/input/input.h"

#include "platform/log/log.h"

#include <algorithm>

namespace eng {

std::string_view buttonName(Button button) {
    switch (button) {
    case Button::Fire1:
        return "Fire1";
    case Button::Back:
        return "Back";
    }
    return "?";
}

// "Cancel" is a second name for Back, and matching is case-sensitive.
std::optional<Button> buttonFromName(std::string_view name) {
    if (name == "Fire1")
        return Button::Fire1;
    if (name == "Back" || name == "Cancel")
        return Button::Back;
    return std::nullopt;
}

Input::Input() {
    // Room for a busy frame, so steady frames do not allocate.
    m_events.reserve(64);
    m_pointers.reserve(16);
    m_gamepads.reserve(8);
    for (ButtonState& b : m_buttons)
        b.holds.reserve(8);
}

const Input::ButtonState* Input::byName(std::string_view name) const {
    if (const auto b = buttonFromName(name))
        return &m_buttons[index(*b)];
    // The insert succeeds only the first time a name is seen, so a game asking for a wrong name
    // every frame logs it once. The callers read the null result as "not pressed".
    if (m_unknownNames.insert(std::string(name)).second)
        log::warn("input button \"{}\" does not exist (buttons: Fire1, Back)", name);
    return nullptr;
}

bool Input::getButton(std::string_view name) const {
    const ButtonState* b = byName(name);
    return b && b->held();
}

bool Input::getButtonDown(std::string_view name) const {
    const ButtonState* b = byName(name);
    return b && b->down;
}

bool Input::getButtonUp(std::string_view name) const {
    const ButtonState* b = byName(name);
    return b && b->up;
}

void Input::setWindowSize(int width, int height) {
    // Sizes of zero or less are ignored and the last good one kept, since toUi() divides by the
    // height.
    if (width > 0 && height > 0)
        m_windowSize = {width, height};
}

void Input::setUiReferenceHeight(float height) {
    if (height > 0.0f)
        m_uiHeight = height;
}

glm::vec2 Input::toUi(glm::vec2 window) const {
    // Both axes scale by the height ratio alone: with a UI height of 1080 and a window height of
    // 540, (100, 50) becomes (200, 100).
    return window * (m_uiHeight / static_cast<float>(m_windowSize.y));
}

void Input::beginFrame() {
    for (ButtonState& b : m_buttons)
        b.down = b.up = false;
    m_events.clear();
    m_focusLost = m_focusGained = false;
}

// A button keeps one hold per source and device and goes down only with the first. If a key and a
// pad both press it, it is down once and goes up when the second of them lets go.
void Input::press(Button b, Hold hold) {
    ButtonState& s = m_buttons[index(b)];
    if (std::find(s.holds.begin(), s.holds.end(), hold) != s.holds.end())
        return; // a second down from the same key or pad is not a second press
    if (s.holds.empty())
        s.down = true;
    s.holds.push_back(hold);
}

void Input::release(Button b, Hold hold) {
    ButtonState& s = m_buttons[index(b)];
    const auto it = std::find(s.holds.begin(), s.holds.end(), hold);
    if (it == s.holds.end())
        return; // a release without its press (pressed before focus came back) changes nothing
    s.holds.erase(it);
    // The down flag is left alone, so a press and release within one frame show both flags
    // although the button is no longer held.
    if (s.holds.empty())
        s.up = true;
}

void Input::pointerDown(PointerId id, glm::vec2 at) {
    const auto it =
        std::find_if(m_pointers.begin(), m_pointers.end(), [id](const Pointer& p) { return p.id == id; });
    if (it != m_pointers.end()) {
        // A second down for a pointer already held is taken as a move, so each id has one entry.
        pointerMove(id, at);
        return;
    }
    // Primary is settled at the press: if the first finger lifts while a second stays, the second
    // is not promoted, and the next primary comes only after all are up.
    const bool primary = m_pointers.empty();
    m_pointers.push_back(Pointer{id, at, toUi(at), primary});
    m_events.push_back(PointerEvent{PointerEvent::Phase::Down, id, at, toUi(at), primary});
    if (primary) {
        m_lastPosition = at;
        // The hold uses device 0 whichever pointer is primary, and pointerUp() must release that
        // same hold.
        press(Button::Fire1, Hold{InputSource::Pointer, 0});
    }
}

void Input::pointerMove(PointerId id, glm::vec2 at) {
    if (id == kMousePointer)
        m_lastPosition = at; // the mouse has a position while no button is held
    const auto it =
        std::find_if(m_pointers.begin(), m_pointers.end(), [id](const Pointer& p) { return p.id == id; });
    // Moves of a pointer that is not down produce no event; for the mouse only the last position
    // changes.
    if (it == m_pointers.end())
        return;
    it->window = at;
    it->ui = toUi(at);
    if (it->primary)
        m_lastPosition = at;
    m_events.push_back(PointerEvent{PointerEvent::Phase::Move, id, at, it->ui, it->primary});
}

void Input::pointerUp(PointerId id, glm::vec2 at, PointerEvent::Phase phase) {
    const auto it =
        std::find_if(m_pointers.begin(), m_pointers.end(), [id](const Pointer& p) { return p.id == id; });
    if (it == m_pointers.end())
        return;
    // Copied out because the erase below invalidates the iterator.
    const bool primary = it->primary;
    m_events.push_back(PointerEvent{phase, id, at, toUi(at), primary});
    m_pointers.erase(it);
    if (primary) {
        m_lastPosition = at;
        release(Button::Fire1, Hold{InputSource::Pointer, 0});
    }
}

void Input::releaseAll() {
    while (!m_pointers.empty()) {
        const Pointer p = m_pointers.back();
        // Ends each pointer where it was last seen, and releases Fire1 when the primary one goes.
        pointerUp(p.id, p.window, PointerEvent::Phase::Cancel);
    }
    // What is left are holds from other sources. A real release arriving later finds no hold and
    // is ignored by release().
    for (ButtonState& b : m_buttons)
        if (!b.holds.empty()) {
            b.holds.clear();
            b.up = true;
        }
}

// An unplugged pad can no longer send its releases, so its holds are removed here. A button that
// another source still holds stays down.
void Input::gamepadRemoved(int device) {
    std::erase(m_gamepads, device);
    for (ButtonState& b : m_buttons) {
        const bool held = !b.holds.empty();
        std::erase(b.holds, Hold{InputSource::Gamepad, device});
        // The earlier state is checked so that buttons nobody held do not report a release.
        if (held && b.holds.empty())
            b.up = true;
    }
}

void Input::apply(const InputEvent& e) {
    using T = InputEvent::Type;
    switch (e.type) {
    case T::ButtonDown:
        press(e.button, Hold{e.source, e.device});
        break;
    case T::ButtonUp:
        release(e.button, Hold{e.source, e.device});
        break;
    case T::PointerDown:
        pointerDown(e.pointer, e.position);
        break;
    case T::PointerMove:
        pointerMove(e.pointer, e.position);
        break;
    case T::PointerUp:
        pointerUp(e.pointer, e.position, PointerEvent::Phase::Up);
        break;
    case T::PointerCancel:
        releaseAll();
        break;
    case T::FocusLost:
        releaseAll();
        // The flag marks a change of focus, so a repeated loss is not reported again, though held
        // input is still released.
        if (m_focused)
            m_focusLost = true;
        m_focused = false;
        break;
    case T::FocusGained:
        if (!m_focused)
            m_focusGained = true;
        m_focused = true;
        break;
    case T::GamepadAdded:
        if (std::find(m_gamepads.begin(), m_gamepads.end(), e.device) == m_gamepads.end())
            m_gamepads.push_back(e.device);
        break;
    case T::GamepadRemoved:
        gamepadRemoved(e.device);
        break;
    case T::Resized:
        setWindowSize(e.size.x, e.size.y);
        break;
    // These types leave the input state untouched.
    case T::None:
    case T::Quit:
    case T::ToggleFullScreen:
    case T::Screenshot:
    case T::ToggleInspector:
        break;
    }
}

} // namespace eng
