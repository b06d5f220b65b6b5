// How wide a line of text is. The headless default gives every code point the same advance; the
// renderer swaps in one that asks the real font, so layout matches what is drawn.
#pragma once

#include <glm/vec2.hpp>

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

// The size and line breaking a text is drawn with inside a box.
struct TextFit {
    float fontSize = 0.0f;
    bool wrap = false;
    friend bool operator==(const TextFit&, const TextFit&) = default;
};

// Below this share of its size a text is wrapped rather than shrunk further: smaller is hard to read
// on a phone-sized window, and a second line usually has room.
inline constexpr float kFitFloor = 0.7f;

// How `text` at `fontSize` goes into a box of `room` (same units as the size): as it is when it fits;
// else one line shrunk, down to kFitFloor of the size; else wrapped at the largest size whose lines
// fit the box's width and height. `wrapFirst` (a paragraph) wraps before it shrinks. Only a text
// that fits no other way comes out below the floor; a box without area leaves the text as it is.
// `scratch` is reused for the trial line breaks.
TextFit fitText(const TextMeasure& measure, std::string_view text, float fontSize, glm::vec2 room,
                bool wrapFirst, std::vector<TextSpan>& scratch);

// The width and height of `text` as drawn: its lines, wrapped at `maxWidth` when it is above 0.
glm::vec2 blockSize(const TextMeasure& measure, std::string_view text, float fontSize, float maxWidth,
                    std::vector<TextSpan>& scratch);

} // namespace eng::ui
