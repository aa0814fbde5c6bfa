/*
 * Checks which captures a played card may make and which table cards then carry them out. The
 * search reduces cards to values from 1 to 10 and answers with lists of values, not CardIds. A
 * second step walks such a list and picks a concrete table card for each value. Both are run over
 * tables of named cases, and the name becomes the test's suffix.
 */
#include "rules/capture_choice.h"

#include <gtest/gtest.h>

#include <string>

namespace scopa {
namespace {

struct CaptureCase {
    std::string name;
    std::vector<CardId> tavolo;
    CardId carta;
    // Holds values, highest table position first, and is compared in order. For card 35 on {12,
    // 23, 5} the values are 2, 3 and 5, so the single {5} hides the sum 3+2.
    std::vector<Combination> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct.
void PrintTo(const CaptureCase& c, std::ostream* out) { *out << c.name; }

class SingleCardRule : public testing::TestWithParam<CaptureCase> {};

TEST_P(SingleCardRule, OffersSinglesWhenAnyElseSums) {
    const CaptureCase& c = GetParam();
    EXPECT_EQ(CercaPossibiliCombinazioni(c.tavolo, c.carta), c.expected);
}

// Cards of several suits, so that the search is shown to work on capture
// values rather than on CardIds.
INSTANTIATE_TEST_SUITE_P(
    Tables, SingleCardRule,
    testing::Values(CaptureCase{"EmptyTableLays", {}, 5, {}},
                    CaptureCase{"EqualCardOfAnotherSuit", {25}, 15, {{5}}},
                    CaptureCase{"SingleExcludesSum", {12, 23, 5}, 35, {{5}}},
                    CaptureCase{"TwoSinglesToChooseFrom", {5, 15}, 25, {{5}, {5}}},
                    CaptureCase{"SumsInSearchOrder", {1, 12, 23, 34}, 5, {{3, 2}, {4, 1}}},
                    CaptureCase{"SameSumFromTwoTwos", {2, 12, 3}, 35, {{3, 2}, {3, 2}}},
                    CaptureCase{"NoSumReachesTen", {3, 14}, 40, {}},
                    CaptureCase{"AceWithoutAceLays", {2, 13, 24}, 31, {}},
                    // No card (0, or -1 for a tap on nothing) never offers
                    // the empty capture.
                    CaptureCase{"NoCardTakesNothing", {2, 13, 24}, 0, {}},
                    CaptureCase{"MissedTapTakesNothing", {2, 13, 24}, -1, {}}),
    [](const auto& test) { return test.param.name; });

struct MappingCase {
    std::string name;
    std::vector<CardId> tavolo;
    Combination valori;
    std::vector<CardId> expected;
};

void PrintTo(const MappingCase& c, std::ostream* out) { *out << c.name; }

class CombinationToTableCards : public testing::TestWithParam<MappingCase> {};

TEST_P(CombinationToTableCards, TakesTheFirstFreeCardOfEachValue) {
    const MappingCase& c = GetParam();
    EXPECT_EQ(tableCardsForCombination(c.tavolo, c.valori), c.expected);
}

// Results follow the order of the requested values. For {3, 2} on {12, 2, 3}, value 3 takes card
// 3, then value 2 takes 12, which lies before 2. A used card is not taken again, so a second 2 on
// {22, 13} yields 0 and keeps its place.
INSTANTIATE_TEST_SUITE_P(
    Tables, CombinationToTableCards,
    testing::Values(MappingCase{"InTableOrder", {12, 2, 3}, {3, 2}, {3, 12}},
                    MappingCase{"EqualValuesTakeDifferentCards", {22, 2, 13}, {2, 2, 3}, {22, 2, 13}},
                    MappingCase{"MissingValueGivesZero", {22, 13}, {2, 2, 3}, {22, 0, 13}},
                    MappingCase{"EmptyCombination", {22, 13}, {}, {}}),
    [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace scopa
