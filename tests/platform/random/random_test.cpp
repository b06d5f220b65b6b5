/*
 * Checks that a seeded generator replays its sequence and keeps to its ranges. Integer ranges
 * leave out the upper bound, while float ranges may return either end. Every seed is fixed, so the
 * statistical checks give the same result on each run.
 */
#include "platform/random/random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

TEST(Random, SameSeedSameSequenceOtherSeedOther) {
    eng::Random a(42), b(42), c(43);
    std::vector<std::uint32_t> va, vb, vc;
    for (int i = 0; i < 16; ++i) {
        va.push_back(a.next());
        vb.push_back(b.next());
        vc.push_back(c.next());
    }
    EXPECT_EQ(va, vb);
    EXPECT_NE(va, vc);
}

TEST(Random, KnownValuesPinTheAlgorithm) {
    // A seed must replay the same game after the code is touched; these are the generator's outputs.
    eng::Random r(1);
    EXPECT_EQ(r.next(), 1695105466u);
    EXPECT_EQ(r.next(), 1423115009u);
    EXPECT_EQ(r.next(), 634581793u);
}

struct IntRange {
    int lo, hi;
};
class RandomIntRange : public ::testing::TestWithParam<IntRange> {};

TEST_P(RandomIntRange, StaysInsideAndReachesEveryValue) {
    const auto [lo, hi] = GetParam();
    eng::Random r(7);
    std::set<int> seen;
    // The widest range has 100 values; the chance that 2000 even draws miss a given one is
    // 0.99^2000, about 2 in a billion. For {-3, 3} the set must hold six values, -3 to 2.
    for (int i = 0; i < 2000; ++i) {
        const int v = r.range(lo, hi);
        ASSERT_GE(v, lo);
        ASSERT_LT(v, hi);
        seen.insert(v);
    }
    EXPECT_EQ(static_cast<int>(seen.size()), hi - lo);
}

INSTANTIATE_TEST_SUITE_P(Ranges, RandomIntRange,
                         ::testing::Values(IntRange{0, 5}, IntRange{-3, 3}, IntRange{10, 11},
                                           IntRange{0, 100}));

TEST(Random, EmptyIntRangeGivesLowAndExtremesDoNotOverflow) {
    eng::Random r(3);
    EXPECT_EQ(r.range(4, 4), 4);
    EXPECT_EQ(r.range(9, 2), 9);
    for (int i = 0; i < 100; ++i) {
        // This range is 4294967295 wide, which does not fit in an int.
        const int v = r.range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        EXPECT_LT(v, std::numeric_limits<int>::max());
    }
}

TEST(Random, FloatRangeInclusive) {
    eng::Random r(5);
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 5000; ++i) {
        const float v = r.range(-2.0f, 3.0f);
        ASSERT_GE(v, -2.0f);
        ASSERT_LE(v, 3.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // The outer 0.1 at each end is 2% of the width of 5, so about 100 of the 5000 draws should
    // land there.
    EXPECT_LT(lo, -1.9f);
    EXPECT_GT(hi, 2.9f);
    EXPECT_EQ(r.range(2.5f, 2.5f), 2.5f);
}

} // namespace
