// A bar filled to a fraction 0..1 of its length, growing from one edge.
// Tested by tests/platform/ui/controls_test.cpp (filled from each of its edges and held to 0..1; an empty bar
// draws only its background).
#pragma once

#include "platform/ui/widget.h"

namespace eng::ui {

enum class FillDirection { LeftToRight, RightToLeft, TopToBottom, BottomToTop };

class ProgressBar : public Widget {
public:
    ProgressBar() { size = {400.0f, 32.0f}; }

    FillDirection direction = FillDirection::LeftToRight;
    Color backgroundColor{0.15f, 0.15f, 0.2f, 0.8f};
    Color foregroundColor{1.0f, 0.75f, 0.1f, 1.0f};
    float cornerRadius = 8.0f;

    float value() const { return m_value; }
    // Clamped to 0..1; NaN counts as 0.
    void setValue(float value);
    // The filled part of the last layout's rectangle, in window pixels.
    Rect fillRect() const;

protected:
    void draw(DrawContext& context) const override;

private:
    float m_value = 0.0f;
};

} // namespace eng::ui
