/*
 * Turns pointer positions and arrow keys into a value from 0 to 1. Both go through setValue(),
 * which snaps, drops repeats and notifies. One pointer owns a drag from press to release or
 * cancel, and others are ignored meanwhile.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

namespace eng::ui {

float Slider::snap(float v) const {
    v = std::clamp(v, 0.0f, 1.0f);
    if (steps >= 2) {
        // With 5 steps n is 4, so 0.6 becomes round(2.4) / 4 = 0.5.
        const float n = static_cast<float>(steps - 1);
        v = std::round(v * n) / n;
    }
    return v;
}

void Slider::setValue(float value, bool notify) {
    if (std::isnan(value))
        return;
    const float v = snap(value);
    // Compared after snapping, so a drag within one step stays silent.
    if (v == m_value)
        return;
    m_value = v;
    if (notify)
        onChange(m_value);
}

float Slider::valueAt(float windowX) const {
    const Rect& r = rect();
    return r.w > 0.0f ? snap((windowX - r.x) / r.w) : m_value;
}

void Slider::pointerDown(const PointerEvent& e) {
    if (!isEnabled || dragging())
        return;
    m_dragPointer = e.pointer;
    setValue(valueAt(e.position.x));
}

void Slider::pointerDrag(const PointerEvent& e) {
    if (e.pointer == m_dragPointer && isEnabled)
        setValue(valueAt(e.position.x));
}

void Slider::pointerUp(const PointerEvent& e, bool) {
    if (e.pointer != m_dragPointer)
        return;
    // Cleared before the last setValue(), so handlers see dragging() as false; a disabled slider
    // still ends its drag.
    m_dragPointer = -1;
    if (isEnabled)
        setValue(valueAt(e.position.x));
}

void Slider::pointerCancel(int pointer) {
    if (pointer == m_dragPointer)
        m_dragPointer = -1;
}

float Slider::keyStep() const {
    return steps >= 2 ? 1.0f / static_cast<float>(steps - 1) : 0.1f;
}

bool Slider::keyMove(Direction direction) {
    if (direction != Direction::Left && direction != Direction::Right)
        return false; // up and down move the focus on
    if (isEnabled)
        setValue(m_value + (direction == Direction::Right ? keyStep() : -keyStep()));
    // Taken even when disabled or at an end, so Left and Right do not move the focus away.
    return true;
}

void Slider::draw(DrawContext& context) const {
    const Rect& r = rect();
    const Color dim = isEnabled ? Color{1.0f} : Color{0.5f, 0.5f, 0.5f, 0.8f};
    context.rect(*this, r, shade(backgroundColor * dim), cornerRadius);
    context.rect(*this, Rect{r.x, r.y, r.w * m_value, r.h}, shade(fillColor * dim), cornerRadius);
    // The thumb is taller than the bar and overhangs it by half its width at 0 and 1.
    const float thumb = r.h * 1.25f;
    const float cx = r.x + r.w * m_value;
    context.rect(*this, Rect{cx - thumb * 0.5f, r.y + (r.h - thumb) * 0.5f, thumb, thumb},
                 shade(thumbColor * dim),
                 1e6f); // clamped to half the side: a round thumb
}

} // namespace eng::ui
