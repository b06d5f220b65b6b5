// A pressable rounded rectangle. A click is a press and a release of the same pointer on the button;
// press and release are reported on their own too (true on press, false on release or cancel).
// Tested by tests/platform/ui/pointer_test.cpp (a click is a press and a release on the same button; cancels,
// hiding and a second finger; the hover and press looks) and tests/platform/ui/focus_test.cpp.
#pragma once

#include "platform/ui/event.h"
#include "platform/ui/sprite.h"

#include <string>

namespace eng::ui {

class Button : public Sprite {
public:
    Button() {
        size = {240.0f, 96.0f};
        cornerRadius = 16.0f;
    }

    // A disabled button keeps pointers from what lies beneath but reacts to nothing.
    bool isEnabled = true;
    // Colour multipliers of the looks.
    Color hoverTint{1.1f, 1.1f, 1.1f, 1.0f};
    Color pressedTint{0.75f, 0.75f, 0.75f, 1.0f};
    Color disabledTint{0.5f, 0.5f, 0.5f, 0.8f};
    // Handed to the UI sound player at the global UI volume on each click; empty for none.
    std::string clickSound;

    Event<> onClick;
    Event<bool> onPress;

    // Ignores clicks, by pointer, key or pad alike, for `seconds` of real time: a button that has just
    // changed what it does must not take a press aimed at what it did before. Real time, because
    // menus also open over the paused game.
    void holdClicks(double seconds);
    // The usual hold after such a change: longer than a quick double click, shorter than a second
    // look.
    static constexpr double kChangeHold = 0.4;
    bool clicksHeld() const;

    bool pressed() const { return m_pressedBy != kNotPressed; }
    bool hovered() const { return m_hovered; }
    // Lets go of a key's press without a click (the window lost the focus).
    void cancelKeyPress() {
        if (m_pressedBy == kPressedByKey)
            release();
    }
    bool takesPointer() const override { return true; }
    bool focusable() const override { return isEnabled && !closesOnBack; }

protected:
    Color look() const override;
    // A completed click: the sound, then onClick.
    virtual void clicked();

    void pointerDown(const PointerEvent& e) override;
    void pointerUp(const PointerEvent& e, bool over) override;
    void pointerCancel(int pointer) override;
    void hoverChanged(bool hovered) override { m_hovered = hovered; }
    void keyPress(bool down) override;
    void onDisable() override;

private:
    void release();
    static constexpr int kNotPressed = -1;
    static constexpr int kPressedByKey = -2;
    int m_pressedBy = kNotPressed; // pointer id, or a key
    bool m_hovered = false;
    double m_heldUntil = 0.0; // on the real clock
};

} // namespace eng::ui
