#include "match/capture_options.h"

#include <gtest/gtest.h>

namespace scopa {
namespace {

TEST(CaptureOptions, CoinsAndTheSweepScoreButThePlayedCardDoesNot) {
    // Table: the 3 of coins and the 4 of clubs; hand: the seven of coins,
    // then the 7 of clubs. Both sevens sweep for 3 + 20.
    const std::vector<CardId> tavolo{3, 14};
    const OpzioniPresa opzioni = OpzioniDiPresa(std::vector<CardId>{7, 17}, tavolo);
    ASSERT_EQ(opzioni.size(), 2u);
    EXPECT_EQ(opzioni.punteggi, (std::vector<int>{23, 23}));
    EXPECT_EQ(opzioni.carteMano, (std::vector<CardId>{7, 17}));
    // The tie goes to the later option.
    EXPECT_EQ(MigliorOpzione(opzioni), 1u);
}

TEST(CaptureOptions, TheSevenOfCoinsAloneOnTheTableIsWorth127) {
    const OpzioniPresa opzioni = OpzioniDiPresa(std::vector<CardId>{27}, std::vector<CardId>{7});
    ASSERT_EQ(opzioni.size(), 1u);
    EXPECT_EQ(opzioni.punteggi[0], 127);
}

TEST(CaptureOptions, AnEmptyTableOffersNothing) {
    const OpzioniPresa opzioni = OpzioniDiPresa(std::vector<CardId>{1, 2, 3}, std::vector<CardId>{});
    EXPECT_TRUE(opzioni.empty());
    EXPECT_FALSE(MigliorOpzione(opzioni).has_value());
}

TEST(CaptureOptions, EqualValuesMapToDistinctCardsLowestFirst) {
    // Two 2s (32 and 12) and a 3 on the table: a value takes the lowest
    // card of that value still free within its own combination.
    const std::vector<CardId> tavolo{32, 12, 23};
    const auto carte = IAInTeoriaCalcolate(tavolo, {{3, 2}, {2, 2}});
    EXPECT_EQ(carte[0], (std::vector<CardId>{23, 12}));
    EXPECT_EQ(carte[1], (std::vector<CardId>{12, 32}));
}

TEST(CaptureOptions, BestIsTheHighestScoreInListOrder) {
    // Hand: a 5, then an ace. The 5 takes the 5 of clubs (no points), the
    // ace the ace of coins (1 point); neither sweeps.
    const std::vector<CardId> tavolo{15, 1};
    const OpzioniPresa opzioni = OpzioniDiPresa(std::vector<CardId>{25, 11}, tavolo);
    ASSERT_EQ(opzioni.size(), 2u);
    EXPECT_EQ(opzioni.punteggi, (std::vector<int>{0, 1}));
    EXPECT_EQ(MigliorOpzione(opzioni), 1u);
}

}  // namespace
}  // namespace scopa
