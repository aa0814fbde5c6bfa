#include "rules/subset_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "rules/subset_search_reference.h"

namespace scopa {
namespace {

struct SearchCase {
    std::string name;
    std::vector<int> mazzo;
    int carta;
    std::vector<Combination> expected;
};

void PrintTo(const SearchCase& c, std::ostream* out) { *out << c.name; }

class SubsetOrder : public testing::TestWithParam<SearchCase> {};

TEST_P(SubsetOrder, ListsCombinationsByAscendingPositionMask) {
    const SearchCase& c = GetParam();
    EXPECT_EQ(RitornaListePossibili(c.mazzo, c.carta), c.expected);
    EXPECT_EQ(reference::printAllSubsets(c.mazzo, static_cast<int>(c.mazzo.size()), c.carta), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, SubsetOrder,
    testing::Values(
        SearchCase{"EmptyTable", {}, 5, {}},
        SearchCase{"SingleEqualCard", {5}, 5, {{5}}},
        // Masks 0b0110 (3+2) before 0b1001 (4+1), values from the highest
        // position down.
        SearchCase{"OneToFourForFive", {1, 2, 3, 4}, 5, {{3, 2}, {4, 1}}},
        SearchCase{"SingleAndSumBothListed", {2, 3, 5}, 5, {{3, 2}, {5}}},
        SearchCase{"EqualValuesFromTwoPositions", {2, 2, 3}, 5, {{3, 2}, {3, 2}}},
        SearchCase{"TwoEqualSingles", {5, 5}, 5, {{5}, {5}}},
        SearchCase{"SumOutOfReach", {3, 4}, 10, {}},
        SearchCase{"AceWithoutAces", {2, 3, 4}, 1, {}},
        SearchCase{"ValueNoCardHas", {7, 8, 9}, 6, {}},
        SearchCase{"WholeTable", {1, 2, 3, 4}, 10, {{4, 3, 2, 1}}},
        // Mask 0b0111 (3+2+1) comes before 0b1010 (4+2).
        SearchCase{"LongerCombinationFirstWhenItsMaskIsLower", {1, 2, 3, 4}, 6, {{3, 2, 1}, {4, 2}}},
        // Recorded the moment the sum is reached: a zero below that point is
        // never appended, one above it is.
        SearchCase{"ZeroBelowIsNotAppended", {0, 5}, 5, {{5}}},
        SearchCase{"ZeroAboveIsAppended", {5, 0}, 5, {{5}, {0, 5}}},
        SearchCase{"NothingMissingFromTheStart", {1, 2}, 0, {{}}},
        SearchCase{"NegativeValues", {-2, 7, 3}, 5, {{7, -2}}}),
    [](const auto& test) { return test.param.name; });

// The pruned search must agree with the full recursion, order included, on
// the tables the game can produce: values 1 to 10, up to 20 cards. The
// recursion's cost doubles with each card, so larger tables get fewer
// rounds: every size costs about the same in total.
void compareOnRandomTables(int smallest, int largest, int roundsUpToTenCards) {
    std::mt19937 generator(20240611U + static_cast<unsigned>(smallest));
    std::uniform_int_distribution<int> value(1, 10);
    std::uniform_int_distribution<int> played(1, 10);
    for (int size = smallest; size <= largest; ++size) {
        const int rounds = std::max(1, roundsUpToTenCards >> std::max(0, size - 10));
        for (int round = 0; round < rounds; ++round) {
            std::vector<int> mazzo(static_cast<std::size_t>(size));
            for (int& v : mazzo) v = value(generator);
            const int carta = played(generator);
            ASSERT_EQ(RitornaListePossibili(mazzo, carta), reference::printAllSubsets(mazzo, size, carta))
                << "table of " << size << " cards, round " << round << ", played " << carta;
        }
    }
}

TEST(SubsetSearchAgainstReference, AgreesOnThousandsOfTablesUpToFourteenCards) {
    compareOnRandomTables(0, 14, 250);
}

TEST(SubsetSearchAgainstReference, AgreesOnTablesOfFifteenToTwentyCards) { compareOnRandomTables(15, 20, 250); }

// Zeros, negatives and sums past 63 take the search off its exact
// reachability table onto plain bounds; the order must not change.
TEST(SubsetSearchAgainstReference, AgreesWithZerosNegativesAndLargeSums) {
    std::mt19937 generator(7);
    std::uniform_int_distribution<int> size(0, 10);
    std::uniform_int_distribution<int> value(-4, 40);
    std::uniform_int_distribution<int> target(-6, 90);
    for (int round = 0; round < 2000; ++round) {
        std::vector<int> mazzo(static_cast<std::size_t>(size(generator)));
        for (int& v : mazzo) v = value(generator);
        const int carta = target(generator);
        ASSERT_EQ(RitornaListePossibili(mazzo, carta),
                  reference::printAllSubsets(mazzo, static_cast<int>(mazzo.size()), carta))
            << "round " << round << ", sum " << carta;
    }
}

TEST(GFGHolder, EachSearchReplacesTheLatestResult) {
    GFG gfg;
    gfg.RitornaListePossibili(std::vector{5, 5}, 5);
    ASSERT_EQ(gfg.ListePossibili.size(), 2U);
    gfg.RitornaListePossibili(std::vector{3, 4}, 10);
    EXPECT_TRUE(gfg.ListePossibili.empty());
}

}  // namespace
}  // namespace scopa
