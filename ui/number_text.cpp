/*
 * Turns 64-bit values into label text by clamping them to 32 bits before formatting.
 */
#include "ui/number_text.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace game {

std::int32_t clampToInt32(std::int64_t value) {
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(value, lo, hi));
}

std::string numberText(std::int64_t value) {
    // The longest result, -2147483648, has 11 characters; to_chars adds no terminator, so the end
    // pointer bounds the string.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, clampToInt32(value)).ptr;
    return std::string(digits, end);
}

std::string popupText(std::int64_t value) {
    return "+" + numberText(value);
}

} // namespace game
