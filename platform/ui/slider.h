// A horizontal value from 0 (left) to 1 (right), set by pressing or dragging along it; with steps,
// only that many evenly spaced values.
// Tested by tests/platform/ui/controls_test.cpp (it follows the dragging pointer, clamped at its ends and
// snapped to its steps) and tests/content/focus_test.cpp (the arrows move a focused slider).
#pragma once

#include "platform/ui/event.h"
#include "platform/ui/widget.h"

namespace eng::ui {

class Slider : public Widget {
public:
    Slider() { size = {400.0f, 48.0f}; }

    // 0 or 1: any value; n >= 2: the values 0, 1/(n-1), ..., 1.
    int steps = 0;
    bool isEnabled = true;
    Color backgroundColor{0.25f, 0.25f, 0.3f, 1.0f};
    Color fillColor{0.3f, 0.7f, 1.0f, 1.0f};
    Color thumbColor{1.0f, 1.0f, 1.0f, 1.0f};
    float cornerRadius = 12.0f;

    Event<float> onChange;

    float value() const { return m_value; }
    // Clamped to 0..1 and snapped to the steps; NaN is ignored. Only a change notifies.
    void setValue(float value, bool notify = true);
    // The value a pointer at window x would choose.
    float valueAt(float windowX) const;
    bool dragging() const { return m_dragPointer >= 0; }
    bool takesPointer() const override { return true; }
    bool focusable() const override { return isEnabled; }
    // How far one press of Left or Right moves it: one step, or a tenth without steps.
    float keyStep() const;

protected:
    void draw(DrawContext& context) const override;
    void pointerDown(const PointerEvent& e) override;
    void pointerDrag(const PointerEvent& e) override;
    void pointerUp(const PointerEvent& e, bool over) override;
    void pointerCancel(int pointer) override;
    bool keyMove(Direction direction) override;
    void onDisable() override { m_dragPointer = -1; }

private:
    float snap(float value) const;
    float m_value = 0.0f;
    int m_dragPointer = -1;
};

} // namespace eng::ui
