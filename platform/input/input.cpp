/*
 * Turns input events from every source into the state that game code and the UI read during a
 * frame. Events enter through apply(), which passes them to the press, release and pointer
 * methods. A button stays held as long as its list of holds is not empty, so several devices can
 * hold it at once, and the first pointer down adds a hold on Fire1 as well. Edges and event lists
 * build up until beginFrame() clears them, so that call must come before the frame's events are
 * applied; holds, pointers and focus carry over.
 */
#include "platform/input/input.h"

#include "platform/log/log.h"

#include <algorithm>

namespace eng {

namespace {

// Indexed by the value of Button, so the order must match the enum: entry 2 is "Pause" because
// Button::Pause is 2.
constexpr std::string_view kButtonNames[kButtonCount] = {"Fire1", "Back",  "Pause", "Up",      "Down",
                                                         "Left",  "Right", "Next",  "Previous"};

} // namespace

std::string_view buttonName(Button button) {
    const auto i = static_cast<std::size_t>(button);
    // A value cast from outside the enum gives "?" instead of reading past the table.
    return i < std::size(kButtonNames) ? kButtonNames[i] : "?";
}

std::optional<Button> buttonFromName(std::string_view name) {
    if (name == "Cancel")
        return Button::Back;
    for (std::size_t i = 0; i < std::size(kButtonNames); ++i)
        if (kButtonNames[i] == name)
            return static_cast<Button>(i);
    return std::nullopt;
}

// With the mouse and Space both holding Fire1 this gives 1, while held() looks at both holds.
int Input::ButtonState::keyHolds() const {
    return static_cast<int>(std::count_if(holds.begin(), holds.end(),
                                          [](const Hold& h) { return h.source != InputSource::Pointer; }));
}

Input::Input() {
    // Room for a busy frame, so steady frames do not allocate.
    m_events.reserve(64);
    m_buttonEvents.reserve(64);
    m_pointers.reserve(16);
    m_gamepads.reserve(8);
    for (ButtonState& b : m_buttons)
        b.holds.reserve(8);
}

const Input::ButtonState* Input::byName(std::string_view name) const {
    if (const auto b = buttonFromName(name))
        return &m_buttons[index(*b)];
    // The insert succeeds only the first time a name is seen, so code asking for a wrong name each
    // frame does not flood the log.
    if (m_unknownNames.insert(std::string(name)).second)
        log::warn("input button \"{}\" does not exist (buttons: Fire1, Back, Pause, Up, Down, Left, Right, "
                  "Next, Previous)",
                  name);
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
    // A zero height must never be stored, because toUi() divides by it; a bad size leaves the last
    // good one in place.
    if (width > 0 && height > 0)
        m_windowSize = {width, height};
}

void Input::setUiReferenceHeight(float height) {
    if (height > 0.0f)
        m_uiHeight = height;
}

glm::vec2 Input::toUi(glm::vec2 window) const {
    // Both axes use the height's ratio, so shapes keep their proportions: with a UI height of 720
    // in a window 1440 high, (200, 100) becomes (100, 50).
    return window * (m_uiHeight / static_cast<float>(m_windowSize.y));
}

void Input::beginFrame() {
    for (ButtonState& b : m_buttons)
        b.down = b.up = false;
    m_events.clear();
    m_buttonEvents.clear();
    m_focusLost = m_focusGained = m_anyPressed = false;
}

void Input::press(Button b, Hold hold) {
    ButtonState& s = m_buttons[index(b)];
    if (std::find(s.holds.begin(), s.holds.end(), hold) != s.holds.end())
        return; // a second down from the same key or pad is not a second press
    // Only the change from no hold to one is a down edge; a second device joining in adds its hold
    // silently.
    if (s.holds.empty())
        s.down = true;
    m_anyPressed = true;
    // Tested before the new hold is added, so zero means this is the first key, pad or script
    // hold. If the mouse already holds Fire1, Space sets no down edge but still sends this event.
    if (hold.source != InputSource::Pointer && s.keyHolds() == 0)
        m_buttonEvents.push_back(ButtonEvent{b, true, hold.source, hold.device});
    s.holds.push_back(hold);
}

void Input::release(Button b, Hold hold) {
    ButtonState& s = m_buttons[index(b)];
    const auto it = std::find(s.holds.begin(), s.holds.end(), hold);
    if (it == s.holds.end())
        return; // a release without its press (pressed before focus came back) changes nothing
    dropHold(b, it);
}

void Input::dropHold(Button b, std::vector<Hold>::iterator it) {
    ButtonState& s = m_buttons[index(b)];
    // Copied because the erase below invalidates the iterator, and the event still needs the
    // source and device.
    const Hold hold = *it;
    s.holds.erase(it);
    // Runs after the erase, so the count covers only the holds that remain.
    if (hold.source != InputSource::Pointer && s.keyHolds() == 0)
        m_buttonEvents.push_back(ButtonEvent{b, false, hold.source, hold.device});
    if (s.holds.empty())
        s.up = true;
}

void Input::pointerDown(PointerId id, glm::vec2 at) {
    const auto it =
        std::find_if(m_pointers.begin(), m_pointers.end(), [id](const Pointer& p) { return p.id == id; });
    // A repeated down for a held pointer counts as a move, which keeps ids unique in the list.
    if (it != m_pointers.end()) {
        pointerMove(id, at);
        return;
    }
    // When the primary lifts while another finger stays down, that finger is not promoted; the
    // next primary is the first down after all pointers have gone.
    const bool primary = m_pointers.empty();
    m_pointers.push_back(Pointer{id, at, toUi(at), primary});
    m_events.push_back(PointerEvent{PointerEvent::Phase::Down, id, at, toUi(at), primary});
    if (primary) {
        m_lastPosition = at;
        press(Button::Fire1, Hold{InputSource::Pointer, 0});
    }
}

void Input::pointerMove(PointerId id, glm::vec2 at) {
    if (id == kMousePointer)
        m_lastPosition = at; // the mouse has a position while no button is held
    const auto it =
        std::find_if(m_pointers.begin(), m_pointers.end(), [id](const Pointer& p) { return p.id == id; });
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
    // Read before the erase, after which the iterator is no longer valid.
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
        // A copy, since pointerUp() erases the element; each pass removes one pointer, so the loop
        // ends.
        const Pointer p = m_pointers.back();
        pointerUp(p.id, p.window, PointerEvent::Phase::Cancel);
    }
    // Pointers went first and took their Fire1 hold with them, so what is left here comes from the
    // other sources.
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        while (!m_buttons[i].holds.empty())
            dropHold(static_cast<Button>(i), m_buttons[i].holds.end() - 1);
}

void Input::gamepadRemoved(int device) {
    std::erase(m_gamepads, device);
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        std::vector<Hold>& holds = m_buttons[i].holds;
        // One search per button is enough, because press() refuses a second equal hold.
        const auto it = std::find(holds.begin(), holds.end(), Hold{InputSource::Gamepad, device});
        if (it != holds.end())
            dropHold(static_cast<Button>(i), it);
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
        // Tab and Shift+Tab are one key: Shift may change between its press and its release.
        if (e.button == Button::Next || e.button == Button::Previous)
            release(e.button == Button::Next ? Button::Previous : Button::Next, Hold{e.source, e.device});
        break;
    case T::OtherKey:
        m_anyPressed = true;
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
        // Repeated focus events raise no second edge, though held input is released each time.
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
        // A pad reported twice is kept once, so gamepadCount() stays right.
        if (std::find(m_gamepads.begin(), m_gamepads.end(), e.device) == m_gamepads.end())
            m_gamepads.push_back(e.device);
        break;
    case T::GamepadRemoved:
        gamepadRemoved(e.device);
        break;
    case T::Resized:
        setWindowSize(e.size.x, e.size.y);
        break;
    case T::None:
    case T::Quit:
    case T::ToggleFullScreen:
    case T::Screenshot:
    case T::ToggleInspector:
        break;
    }
}

} // namespace eng
