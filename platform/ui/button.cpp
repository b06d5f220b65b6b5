/*
 * Turns pointer and key events into paired press and release reports, plus a click when the press
 * ends well. One field, m_pressedBy, holds the pointer or key that owns the press, so input from
 * another source cannot end it. Both release paths let go first and then test the enabled state
 * again, because an onPress callback may have disabled or hidden the button.
 */
#include "platform/ui/button.h"

#include "platform/scene/scene.h"
#include "platform/ui/toolkit.h"

namespace eng::ui {

Color Button::look() const {
    if (!isEnabled)
        return disabledTint;
    if (pressed())
        return pressedTint;
    if (m_hovered)
        return hoverTint;
    return Color{1.0f};
}

void Button::holdClicks(double seconds) {
    // Replaces any earlier hold, even a longer one: 0.4 s set at 10.0 refuses clicks until 10.4.
    m_heldUntil = scene().time().realTime() + seconds;
}

bool Button::clicksHeld() const {
    return scene().time().realTime() < m_heldUntil;
}

void Button::clicked() {
    if (clicksHeld())
        return; // no sound either: nothing happened
    if (Toolkit* t = toolkit())
        t->playSound(clickSound);
    onClick();
}

void Button::pointerDown(const PointerEvent& e) {
    if (!isEnabled || pressed())
        return; // a second finger on a held button changes nothing
    m_pressedBy = e.pointer;
    onPress(true);
}

void Button::pointerUp(const PointerEvent& e, bool over) {
    if (m_pressedBy != e.pointer)
        return;
    release();
    if (over && isEnabled && isActiveAndEnabled())
        clicked();
}

void Button::keyPress(bool down) {
    if (down) {
        if (!isEnabled || pressed())
            return;
        m_pressedBy = kPressedByKey;
        onPress(true);
        return;
    }
    if (m_pressedBy != kPressedByKey)
        return;
    release();
    if (isEnabled && isActiveAndEnabled())
        clicked();
}

void Button::pointerCancel(int pointer) {
    if (m_pressedBy == pointer)
        release();
}

void Button::onDisable() {
    // Hidden while held: the release still comes, so press and release always pair up.
    m_hovered = false;
    if (pressed())
        release();
}

void Button::release() {
    // Cleared before the callback: a handler that hides the button reaches onDisable, which must
    // not report a second release.
    m_pressedBy = kNotPressed;
    onPress(false);
}

} // namespace eng::ui
