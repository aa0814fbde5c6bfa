/*
 * Checks the seeded generator's integer and real ranges, including empty ones, and that a seed
 * reproduces its sequence. Seeds are fixed, so the statistical checks give the same result on each
 * run.
 */
#include <array>
#include <cstdint>

#include <gtest/gtest.h>

#include "engine/random.h"

namespace engine {
namespace {

TEST(Random, WholeNumbersExcludeTheUpperBoundAndReachEveryOtherValue) {
    Random random(42);
    std::array<int, 10> seen{};
    for (int i = 0; i < 10000; ++i) {
        const int draw = random.range(0, 10);
        ASSERT_GE(draw, 0);
        ASSERT_LT(draw, 10);
        ++seen[static_cast<std::size_t>(draw)];
    }
    // 10000 draws over ten values average 1000 each, so 800 leaves wide room for chance.
    for (int count : seen) EXPECT_GT(count, 800) << "roughly uniform";
    EXPECT_EQ(random.range(5, 5), 5) << "an empty range gives its lower bound";
    EXPECT_EQ(random.range(-3, -2), -3);
}

TEST(Random, RealsStayWithinBothBounds) {
    Random random(7);
    double low = 1.0, high = 0.0;
    for (int i = 0; i < 10000; ++i) {
        const double draw = random.range(20.0, 80.0);
        ASSERT_GE(draw, 20.0);
        ASSERT_LE(draw, 80.0);
        // Rescales the draw to 0..1, so 50 becomes 0.5; the extremes must come below 20.6 and
        // above 79.4.
        low = std::min(low, (draw - 20.0) / 60.0);
        high = std::max(high, (draw - 20.0) / 60.0);
    }
    EXPECT_LT(low, 0.01);
    EXPECT_GT(high, 0.99);
    EXPECT_EQ(random.range(3.0f, 3.0f), 3.0f);
}

// Simulation digests are compared across builds and machines: a change to the
// generator must show up here, not as a mysteriously different game.
TEST(Random, ASeedAlwaysGivesTheSameSequence) {
    Random random(2024);
    // Braced initialisers are evaluated left to right, which fixes the order of the draws.
    const std::array<int, 5> expected{random.range(0, 40), random.range(0, 40), random.range(0, 40),
                                      random.range(0, 40), random.range(0, 40)};
    Random again(2024);
    for (int value : expected) EXPECT_EQ(again.range(0, 40), value);
    Random golden(1);
    // Two generators from one build would agree even after the algorithm changed; this constant
    // would not.
    EXPECT_EQ(golden.nextU64(), 0xB3F2AF6D0FC710C5ull);
}

}  // namespace
}  // namespace engine
