// Coin arithmetic shared by everything that pays: a sum that would pass the largest 32-bit count
// stops there instead of wrapping to a negative balance.
// Tested by tests/world/pickups_test.cpp (the sum held at both ends of the 32-bit range).
#pragma once

#include <cstdint>
#include <limits>

namespace game {

// `total` + `amount`, held to the signed 32-bit range.
constexpr int addCoinsSaturating(int total, std::int64_t amount) {
    const std::int64_t sum = static_cast<std::int64_t>(total) + amount;
    if (sum > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

// A reward video watched after a won run banks the run's coins this many times in all (leading on
// without it banks them once); its button shows that total.
inline constexpr int kVideoRunCoinsTimes = 4;

} // namespace game
