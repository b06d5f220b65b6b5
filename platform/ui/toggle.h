// An on/off button. Toggles sharing a group number under one UI root act as radio buttons: turning
// one on turns the others off, and clicking the one that is on leaves it on.
// Tested by tests/platform/ui/controls_test.cpp (it flips on a click and tells only of changes; a group stays
// exclusive even when hidden).
#pragma once

#include "platform/ui/button.h"

namespace eng::ui {

class Toggle : public Button {
public:
    Toggle() { size = {96.0f, 96.0f}; }

    int group = 0; // 0: no group
    Color markColor{0.2f, 0.8f, 0.3f, 1.0f};
    // The mark's margin inside the box, as a fraction of the shorter side.
    float markInset = 0.2f;

    // Called on every change of the value, with the new value.
    Event<bool> onChange;

    bool value() const { return m_value; }
    // Only a change notifies; in a group, turning this on turns the others off first.
    void setValue(bool value, bool notify = true);

protected:
    void clicked() override;
    void draw(DrawContext& context) const override;

private:
    bool m_value = false;
};

} // namespace eng::ui
