// Draws the UI toolkit's draw list with ImGui (behind ImGui's own windows) in the DejaVu font, and
// measures text with the very font it draws with, so the toolkit's layout matches the picture.
// Tested by tests/platform/render/renderer_test.cpp (a label's ink as wide as its measured advance and
// centred in its box, the glyphs white, the font's pixels let go) and through the pictures of
// tests/content/screens_gl_test.cpp.
#pragma once

#include "platform/render/overlay.h"
#include "platform/ui/text_measure.h"

struct ImFont;

namespace eng {

class UiDrawer final : public Overlay, public ui::TextMeasure {
public:
    void drawOverlay(Engine& engine) override;
    float width(std::string_view text, float fontSize) const override;
    float lineHeight(float fontSize) const override { return fontSize; }

    // The baked font that draws `fontSize` sharpest: the smallest at least that big, else the largest.
    static ImFont* fontFor(float fontSize);
};

} // namespace eng
