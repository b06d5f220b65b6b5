/*
 * Expands a 64-bit seed into the state of a xoshiro128** generator and draws integers and floats
 * from it; both ranges advance that one state through next(), so results depend on the order of
 * calls.
 */
#include "platform/random/random.h"

namespace eng {
namespace {

// k must stay within 1 to 31, since a shift by 32 is undefined.
std::uint32_t rotl(std::uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

std::uint64_t splitmix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

} // namespace

void Random::reseed(std::uint64_t seed) {
    for (std::size_t i = 0; i < m_state.size(); i += 2) {
        const std::uint64_t v = splitmix64(seed);
        m_state[i] = static_cast<std::uint32_t>(v);
        m_state[i + 1] = static_cast<std::uint32_t>(v >> 32);
    }
}

std::uint32_t Random::next() {
    const std::uint32_t result = rotl(m_state[1] * 5, 7) * 9;
    const std::uint32_t t = m_state[1] << 9;
    m_state[2] ^= m_state[0];
    m_state[3] ^= m_state[1];
    m_state[1] ^= m_state[2];
    m_state[0] ^= m_state[3];
    m_state[2] ^= t;
    m_state[3] = rotl(m_state[3], 11);
    return result;
}

int Random::range(int lo, int hiExclusive) {
    // An empty or reversed range uses up no draw.
    if (hiExclusive <= lo)
        return lo;
    // Widened first because hiExclusive - lo can overflow int.
    const std::uint32_t span = static_cast<std::uint32_t>(static_cast<std::int64_t>(hiExclusive) - lo);
    // Lemire's multiply-and-reject: unbiased for every span.
    std::uint64_t m = static_cast<std::uint64_t>(next()) * span;
    auto low = static_cast<std::uint32_t>(m);
    if (low < span) {
        // This is 2^32 mod span: for span 6 it is 4, so low values 0 to 3 are redrawn.
        const std::uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            m = static_cast<std::uint64_t>(next()) * span;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<int>(static_cast<std::int64_t>(lo) + static_cast<std::int64_t>(m >> 32));
}

float Random::range(float lo, float hi) {
    // 24 bits fit a float exactly; unit can reach 1, so hi is included.
    const float unit = static_cast<float>(next() >> 8) / static_cast<float>((1u << 24) - 1);
    return lo + (hi - lo) * unit;
}

} // namespace eng
