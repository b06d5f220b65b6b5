// The game's one seeded random generator. Its own algorithm (xoshiro128**) rather than the standard
// library's distributions, so a seed gives the same game on every compiler.
#pragma once

#include <array>
#include <cstdint>

namespace eng {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { reseed(seed); }
    void reseed(std::uint64_t seed);

    std::uint32_t next();
    // Whole number in lo .. hiExclusive-1; lo itself when the range is empty.
    int range(int lo, int hiExclusive);
    // Number in lo .. hi, both ends included.
    float range(float lo, float hi);

private:
    std::array<std::uint32_t, 4> m_state{};
};

} // namespace eng
