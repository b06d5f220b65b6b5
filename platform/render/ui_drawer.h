// Draws the UI toolkit's draw list with ImGui (behind ImGui's own windows) in the DejaVu font, and
// measures text with the very font it draws with, so the toolkit's layout matches the picture.
// Tested by tests/platform/render/renderer_test.cpp (a label's ink as wide as its measured advance and
// centred in its box, the glyphs white, the font's pixels let go) and through the pictures of
// tests/content/screens_gl_test.cpp.
#pragma once

#include "platform/render/overlay.h"
#include "platform/ui/text_measure.h"

struct ImFont;
struct ImGuiContext;

namespace eng {

class UiDrawer final : public Overlay, public ui::TextMeasure {
public:
    void drawOverlay(Engine& engine) override;
    float width(std::string_view text, float fontSize) const override;
    float lineHeight(float fontSize) const override { return fontSize; }

    // The baked font that draws `fontSize` sharpest: the smallest at least that big, else the largest.
    static ImFont* fontFor(float fontSize);
    // Bakes the UI's font sizes into the current ImGui context's atlas (ImGui's built-in font when
    // DejaVu Sans is not installed); false in that case.
    static bool bakeFonts();
};

// An ImGui context of its own with the UI's fonts baked, and no window: measures text exactly as the
// renderer draws it, for layout checks without a display. One at a time.
class HeadlessTextMeasure final : public ui::TextMeasure {
public:
    HeadlessTextMeasure();
    ~HeadlessTextMeasure() override;
    HeadlessTextMeasure(const HeadlessTextMeasure&) = delete;
    HeadlessTextMeasure& operator=(const HeadlessTextMeasure&) = delete;

    float width(std::string_view text, float fontSize) const override {
        return m_drawer.width(text, fontSize);
    }
    float lineHeight(float fontSize) const override { return m_drawer.lineHeight(fontSize); }
    // Whether DejaVu Sans was found (else the measure is ImGui's built-in font).
    bool realFont() const { return m_realFont; }

private:
    ImGuiContext* m_context = nullptr;
    UiDrawer m_drawer;
    bool m_realFont = false;
};

} // namespace eng
