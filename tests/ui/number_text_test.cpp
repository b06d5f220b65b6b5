/*
 * Checks that number labels and popup texts print a 64-bit value as a plain decimal held within
 * the signed 32-bit range. Each row feeds one value to both functions.
 */
#include "ui/number_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

struct Case {
    std::int64_t value;
    const char* number;
    // The popup puts a plus sign before whatever the number text is, so -3 reads "+-3".
    const char* popup;
};

class NumberText : public ::testing::TestWithParam<Case> {};

TEST_P(NumberText, IsThePlainDecimalOfTheClampedValue) {
    EXPECT_EQ(game::numberText(GetParam().value), GetParam().number);
    EXPECT_EQ(game::popupText(GetParam().value), GetParam().popup);
}

// Kept as 64-bit, so that kMax + 1, 3 * kMax and kMin - 1 are real out-of-range inputs and do not
// overflow in the test itself.
constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();

INSTANTIATE_TEST_SUITE_P(Values, NumberText,
                         ::testing::Values(Case{0, "0", "+0"}, Case{25, "25", "+25"}, Case{-3, "-3", "+-3"},
                                           Case{kMax, "2147483647", "+2147483647"},
                                           // Wider values stop at the ends instead of wrapping round.
                                           Case{kMax + 1, "2147483647", "+2147483647"},
                                           Case{3 * kMax, "2147483647", "+2147483647"},
                                           Case{kMin, "-2147483648", "+-2147483648"},
                                           Case{kMin - 1, "-2147483648", "+-2147483648"}));

} // namespace
