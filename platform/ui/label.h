// A line (or wrapped block) of text. With a localisation key the text comes from the current
// language's table and follows a change of language; without one it is whatever was set.
// Tested by tests/platform/ui/localisation_test.cpp (a keyed label follows the language; a missing key shows
// the key), tests/platform/ui/layout_test.cpp (fit to the box at every scale),
// tests/platform/ui/text_measure_test.cpp (the fit rule) and tests/platform/ui/draw_list_test.cpp
// (wrapped text draws a run per line).
#pragma once

#include "platform/ui/widget.h"

#include <string>
#include <string_view>
#include <vector>

namespace eng::ui {

class Label : public Widget {
public:
    Label() { size = {300.0f, 50.0f}; }

    float fontSize = 32.0f; // virtual units
    TextAlign align = TextAlign::Center;
    // A paragraph: broken onto lines at the label's width before anything is shrunk.
    bool wrap = false;
    // Text that does not fit the label's box is fitted to it (fitText in text_measure.h): one line is
    // drawn smaller, down to kFitFloor of fontSize (never larger), then broken onto as many lines as
    // the box is high, so a long word of another language stays whole and inside. Text that fits is
    // drawn as set. Off, the text is drawn at fontSize whatever its box.
    bool shrinkToFit = true;
    // A shadow or outline behind the glyphs, for text over busy backgrounds.
    TextEffect effect = TextEffect::None;
    Color effectColor{0.0f, 0.0f, 0.0f, 0.6f};

    // Shows `text` as it is and forgets the key.
    void setText(std::string_view text);
    // Shows the current language's text for `key`.
    void setKey(std::string key);
    const std::string& key() const { return m_key; }
    // What the label shows now.
    const std::string& text() const;

    // Width and height of the text on one line (each '\n' starts a line), in virtual units.
    glm::vec2 preferredSize() const;
    // The size the text is drawn at after the last layout: fontSize, or less with shrinkToFit.
    float drawnFontSize() const { return fit().fontSize; }
    // The size (in virtual units) and line breaking the text is drawn with after the last layout.
    TextFit fit() const;

protected:
    void draw(DrawContext& context) const override;

private:
    mutable std::string m_text;
    std::string m_key;
    mutable std::uint64_t m_revision = 0; // of the localisation the text was taken from
    // The last fit and what it was worked out for, so a steady frame does not measure again.
    struct FitCache {
        std::string text;
        glm::vec2 room{-1.0f};
        float pixelSize = -1.0f;
        bool wrap = false;
        const TextMeasure* measure = nullptr;
        TextFit fit;
        std::vector<TextSpan> scratch;
    };
    mutable FitCache m_fit;
};

} // namespace eng::ui
