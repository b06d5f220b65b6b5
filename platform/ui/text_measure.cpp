#include "platform/ui/text_measure.h"

#include <algorithm>

namespace eng::ui {

namespace {

bool isContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Byte length of the code point starting at `i`.
std::size_t codePointLength(std::string_view s, std::size_t i) {
    std::size_t n = 1;
    while (i + n < s.size() && isContinuation(s[i + n]))
        ++n;
    return n;
}

// Appends the lines of one paragraph (no '\n' inside).
void wrapParagraph(const TextMeasure& m, std::string_view text, std::size_t base, float size, float maxWidth,
                   std::vector<TextSpan>& out) {
    if (maxWidth <= 0.0f || m.width(text, size) <= maxWidth) {
        out.push_back({base, text.size()});
        return;
    }
    std::size_t lineStart = 0;
    while (lineStart < text.size()) {
        // Greedy: extend the line word by word while it fits.
        std::size_t lineEnd = lineStart; // exclusive, without trailing spaces
        std::size_t pos = lineStart;
        while (pos < text.size()) {
            std::size_t wordEnd = text.find(' ', pos);
            if (wordEnd == std::string_view::npos)
                wordEnd = text.size();
            if (m.width(text.substr(lineStart, wordEnd - lineStart), size) > maxWidth)
                break;
            lineEnd = wordEnd;
            pos = wordEnd;
            while (pos < text.size() && text[pos] == ' ')
                ++pos;
        }
        if (lineEnd == lineStart) {
            // The first word alone is too wide: cut it at the last code point that fits (at least one).
            std::size_t cut = lineStart + codePointLength(text, lineStart);
            while (cut < text.size() && text[cut] != ' ') {
                const std::size_t next = cut + codePointLength(text, cut);
                if (m.width(text.substr(lineStart, next - lineStart), size) > maxWidth)
                    break;
                cut = next;
            }
            lineEnd = cut;
            pos = cut;
            while (pos < text.size() && text[pos] == ' ')
                ++pos;
        }
        out.push_back({base + lineStart, lineEnd - lineStart});
        lineStart = pos;
    }
}

} // namespace

float FixedAdvanceMeasure::width(std::string_view text, float fontSize) const {
    return static_cast<float>(codePointCount(text)) * m_advance * fontSize;
}

std::size_t codePointCount(std::string_view text) {
    std::size_t n = 0;
    for (char c : text)
        if (!isContinuation(c))
            ++n;
    return n;
}

void wrapLines(const TextMeasure& measure, std::string_view text, float fontSize, float maxWidth,
               std::vector<TextSpan>& out) {
    out.clear();
    std::size_t start = 0;
    while (true) {
        const std::size_t nl = text.find('\n', start);
        const std::size_t end = nl == std::string_view::npos ? text.size() : nl;
        wrapParagraph(measure, text.substr(start, end - start), start, fontSize, maxWidth, out);
        if (nl == std::string_view::npos)
            break;
        start = nl + 1;
    }
}

glm::vec2 blockSize(const TextMeasure& measure, std::string_view text, float fontSize, float maxWidth,
                    std::vector<TextSpan>& scratch) {
    wrapLines(measure, text, fontSize, maxWidth, scratch);
    float width = 0.0f;
    for (const TextSpan& s : scratch)
        width = std::max(width, measure.width(text.substr(s.offset, s.length), fontSize));
    return {width, measure.lineHeight(fontSize) * static_cast<float>(scratch.size())};
}

TextFit fitText(const TextMeasure& measure, std::string_view text, float fontSize, glm::vec2 room,
                bool wrapFirst, std::vector<TextSpan>& scratch) {
    if (text.empty() || !(fontSize > 0.0f) || !(room.x > 0.0f) || !(room.y > 0.0f))
        return {fontSize, wrapFirst};
    // A hair of slack, so a text measured exactly as wide as its box is not shrunk by rounding.
    const glm::vec2 limit = room * 1.0001f;
    // A wrapped fit keeps words whole: a line cut inside a word does not count.
    const auto fits = [&](float size, bool wrap) {
        const glm::vec2 b = blockSize(measure, text, size, wrap ? room.x : 0.0f, scratch);
        if (b.x > limit.x || b.y > limit.y)
            return false;
        for (const TextSpan& s : scratch) {
            const std::size_t end = s.offset + s.length;
            if (end < text.size() && text[end] != ' ' && text[end] != '\n')
                return false;
        }
        return true;
    };
    if (fits(fontSize, wrapFirst))
        return {fontSize, wrapFirst};

    // One line scales with its size; the real font's baked sizes bend that a little, hence the check.
    const glm::vec2 line = blockSize(measure, text, fontSize, 0.0f, scratch);
    float oneLine =
        fontSize * std::min(line.x > 0.0f ? room.x / line.x : 1.0f, line.y > 0.0f ? room.y / line.y : 1.0f);
    for (int i = 0; i < 8 && !fits(oneLine, false); ++i)
        oneLine *= 0.99f;
    if (!wrapFirst && oneLine >= fontSize * kFitFloor)
        return {oneLine, false};

    // Wrapped: the largest size, in steps of 3 %, whose lines fit. Below the one-line size wrapping
    // gains nothing, so the search stops there.
    for (float size = fontSize; size > oneLine; size *= 0.97f)
        if (fits(size, true))
            return {size, true};
    return {oneLine, false};
}

} // namespace eng::ui
