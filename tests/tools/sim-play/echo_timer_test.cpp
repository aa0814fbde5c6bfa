/*
 * Checks that percentiles picks its values by rank, and that a sample of one or of none gives an
 * answer too.
 */
#include <numeric>

#include <gtest/gtest.h>

#include "play/percentiles.h"

namespace scopa::sim {
namespace {

TEST(Percentiles, TakeTheNearestRank) {
    std::vector<double> hundred(100);
    std::iota(hundred.begin(), hundred.end(), 1.0);
    std::reverse(hundred.begin(), hundred.end());  // order of arrival does not matter
    const Percentiles p = percentiles(hundred);
    // Rank 50 of 1 to 100 is 50, not the midpoint 50.5.
    EXPECT_EQ(p.p50, 50.0);
    EXPECT_EQ(p.p99, 99.0);
    EXPECT_EQ(p.max, 100.0);

    const Percentiles one = percentiles({7.5});
    EXPECT_EQ(one.p50, 7.5);
    EXPECT_EQ(one.p99, 7.5);

    const Percentiles none = percentiles({});
    EXPECT_EQ(none.max, 0.0);
}

}  // namespace
}  // namespace scopa::sim
