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

// The measure advances 1 unit per code point at size 1, so a text of n letters at size s is n * s wide
// and one line is s high.
struct FitCase {
    const char* name;
    const char* text;
    glm::vec2 room;
    bool wrapFirst;
    TextFit fit;
};

TEST(TextMeasure, FitsATextToItsBoxByShrinkingDownToTheFloorThenWrapping) {
    const FixedAdvanceMeasure measure(1.0f);
    for (const FitCase& c : {
             FitCase{"fits as it is", "abcd", {100, 20}, false, {10.0f, false}},
             FitCase{"exactly as wide", "abcdefghij", {100, 20}, false, {10.0f, false}},
             FitCase{"a little too wide: one line, smaller",
                     "abcdef ghijkl",
                     {100, 20},
                     false,
                     {100.0f / 13, false}},
             FitCase{"too tall for its box", "ab", {100, 5}, false, {5.0f, false}},
             // One line would need 21 * 7 = 147 units at the floor; two lines of 10 letters fit at full size.
             FitCase{"below the floor on one line: wrapped",
                     "abcdefghij abcdefghij",
                     {100, 20},
                     false,
                     {10.0f, true}},
             // Lines of 10 letters fit 90 units from 9 down: the search steps 3 % at a time.
             FitCase{"wrapped at the largest size that fits",
                     "abcdefghij abcdefghij",
                     {90, 20},
                     false,
                     {10.0f * 0.97f * 0.97f * 0.97f * 0.97f, true}},
             FitCase{"a paragraph wraps before it shrinks", "abcde abcde", {50, 20}, true, {10.0f, true}},
             // No whole-word break fits two lines: one line below the floor, never a cut word.
             FitCase{"one long word is never cut", "abcdefghijklmnopqrst", {100, 20}, false, {5.0f, false}},
             FitCase{"a box without area changes nothing", "abcdefghij", {0, 0}, false, {10.0f, false}},
         }) {
        std::vector<TextSpan> scratch;
        const TextFit got = fitText(measure, c.text, 10.0f, c.room, c.wrapFirst, scratch);
        EXPECT_NEAR(got.fontSize, c.fit.fontSize, 1e-3f) << c.name;
        EXPECT_EQ(got.wrap, c.fit.wrap) << c.name;
        if (c.room.x > 0.0f) {
            const glm::vec2 block =
                blockSize(measure, c.text, got.fontSize, got.wrap ? c.room.x : 0.0f, scratch);
            EXPECT_LE(block.x, c.room.x * 1.001f) << c.name;
            EXPECT_LE(block.y, c.room.y * 1.001f) << c.name;
        }
    }
}

} // namespace
