// How wide a line of text is. The headless default gives every code point the same advance; the
// renderer swaps in one that asks the real font, so layout matches what is drawn.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace eng::ui {

class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    // Width in pixels of one line of UTF-8 text drawn at `fontSize` pixels.
    virtual float width(std::string_view text, float fontSize) const = 0;
    // Height in pixels of one line at `fontSize`.
    virtual float lineHeight(float fontSize) const = 0;
};

class FixedAdvanceMeasure final : public TextMeasure {
public:
    // Advance per code point as a fraction of the font size; DejaVu Sans averages about half.
    explicit FixedAdvanceMeasure(float advance = 0.5f) : m_advance(advance) {}
    float width(std::string_view text, float fontSize) const override;
    float lineHeight(float fontSize) const override { return fontSize; }

private:
    float m_advance;
};

// Number of UTF-8 code points (continuation bytes are not counted).
std::size_t codePointCount(std::string_view text);

// One line of a wrapped text: a byte range of the source string.
struct TextSpan {
    std::size_t offset = 0;
    std::size_t length = 0;
    friend bool operator==(const TextSpan&, const TextSpan&) = default;
};

// Breaks `text` into lines no wider than `maxWidth` (spaces, then code points for a word that fits
// no line) and at every '\n'. maxWidth <= 0 breaks at '\n' only. `out` is cleared and refilled, so a
// caller that keeps it keeps its capacity.
void wrapLines(const TextMeasure& measure, std::string_view text, float fontSize, float maxWidth,
               std::vector<TextSpan>& out);

} // namespace eng::ui
