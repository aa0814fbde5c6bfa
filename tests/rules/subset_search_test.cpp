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

// Zeros and negatives take the search off its exact reachability table
// onto plain bounds, and sums past 63 need more than one word of it; the
// order must not change.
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

// Forty equal values have C(40, 20) combinations for half their sum: far
// too many to hold, so they are handed over one at a time, in order, and
// the caller may stop whenever it has enough.
TEST(SubsetStream, HandsOverEachCombinationInOrderAndStopsWhenAsked) {
    const std::vector<int> uni(40, 1);
    std::vector<Combination> primi;
    PerOgniSottoinsieme(uni, 20, [&](const Combination& combinazione) {
        primi.push_back(combinazione);
        return primi.size() < 3;
    });
    ASSERT_EQ(primi.size(), 3U);
    // The lowest masks with twenty bits set: positions 0-19, then 0-18 and
    // 20, then 0-17, 19 and 20; all of them twenty ones.
    for (const Combination& c : primi) EXPECT_EQ(c, Combination(20, 1));

    std::vector<Combination> tutte;
    PerOgniSottoinsieme(std::vector{1, 2, 3, 4}, 5, [&](const Combination& c) {
        tutte.push_back(c);
        return true;
    });
    EXPECT_EQ(tutte, (std::vector<Combination>{{3, 2}, {4, 1}}));
}

// A sum no subset makes is known at once for any sum, not only small ones:
// forty 2s never make an odd number, and a walk without that knowledge
// would visit 2^40 branches.
TEST(SubsetStream, AnUnreachableSumIsSeenAtOnceWhateverItsSize) {
    const std::vector<int> due(40, 2);
    for (const int somma : {65, 79, 63, 1}) EXPECT_TRUE(RitornaListePossibili(due, somma).empty()) << somma;
    const std::vector<int> dieci(40, 10);
    EXPECT_EQ(RitornaListePossibili(dieci, 400), (std::vector<Combination>{Combination(40, 10)}));
    EXPECT_EQ(RitornaListePossibili(dieci, 395), std::vector<Combination>{});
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
