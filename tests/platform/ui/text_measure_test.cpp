/*
 * Checks code point counting and line wrapping with a measure that gives each code point the same
 * advance, so widths can be read as glyph counts. Wrapping returns offsets and lengths into the
 * original text, which the test cuts out and compares.
 */
#include "platform/ui/text_measure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace eng::ui;

TEST(TextMeasure, CountsCodePointsNotBytes) {
    EXPECT_EQ(codePointCount(""), 0u);
    EXPECT_EQ(codePointCount("Münzen"), 6u);
    EXPECT_EQ(codePointCount("¡Nuevo récord!"), 14u);
    // Six code points at size 20 make 60: the default advance is half the size.
    EXPECT_FLOAT_EQ(FixedAdvanceMeasure().width("Münzen", 20.0f), 60.0f);
}

struct WrapCase {
    const char* text;
    // Zero means no limit; a line of exactly this width still fits, as "one two" does in 7.
    float maxWidth; // in glyphs: the measure below advances 1 pixel per code point
    std::vector<std::string> lines;
};

TEST(TextMeasure, WrapsAtSpacesThenInsideWordsAndAtNewlines) {
    const FixedAdvanceMeasure measure(1.0f);
    for (const WrapCase& c : {
             WrapCase{"short", 10, {"short"}},
             WrapCase{"one two three", 7, {"one two", "three"}},
             WrapCase{"one  two", 4, {"one", "two"}},                     // spaces at the break go
             WrapCase{"Geschwindigkeit", 6, {"Geschw", "indigk", "eit"}}, // a word wider than a line
             WrapCase{"Résolution", 3, {"Rés", "olu", "tio", "n"}},       // cut between code points
             WrapCase{"a\nb c", 10, {"a", "b c"}},
             WrapCase{"no limit here", 0, {"no limit here"}},
         }) {
        std::vector<TextSpan> spans;
        wrapLines(measure, c.text, 1.0f, c.maxWidth, spans);
        std::vector<std::string> lines;
        for (const TextSpan& s : spans)
            lines.push_back(std::string(c.text).substr(s.offset, s.length));
        EXPECT_EQ(lines, c.lines) << c.text;
    }
}

} // namespace
