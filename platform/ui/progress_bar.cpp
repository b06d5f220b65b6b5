/*
 * Stores a fraction and draws it as a foreground rectangle over the full background.
 */
#include "platform/ui/progress_bar.h"

#include <algorithm>
#include <cmath>

namespace eng::ui {

void ProgressBar::setValue(float value) {
    // NaN is caught first because std::clamp would pass it through.
    m_value = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}

Rect ProgressBar::fillRect() const {
    const Rect& r = rect();
    const float w = r.w * m_value;
    const float h = r.h * m_value;
    switch (direction) {
    case FillDirection::LeftToRight:
        return {r.x, r.y, w, r.h};
    case FillDirection::RightToLeft:
        // The far edge stays fixed: at 0.25, a bar at x 100 and 400 wide fills from 400 to 500.
        return {r.x + r.w - w, r.y, w, r.h};
    case FillDirection::TopToBottom:
        return {r.x, r.y, r.w, h};
    case FillDirection::BottomToTop:
        return {r.x, r.y + r.h - h, r.w, h};
    }
    return {r.x, r.y, w, r.h};
}

void ProgressBar::draw(DrawContext& context) const {
    context.rect(*this, rect(), shade(backgroundColor), cornerRadius);
    context.rect(*this, fillRect(), shade(foregroundColor), cornerRadius);
}

} // namespace eng::ui
