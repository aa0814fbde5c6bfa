/*
 * Checks the final count of a game: the points per row for both players, the title, banner and
 * backgrounds that follow from the totals, and the points to add for the local player. Captured
 * piles feed the card rows, while scope and falsetta points come in as plain counters. Primiera
 * rests on RitornaCartePrimiera, which picks the best card of each suit and is also tested alone.
 * Most cases leave part of the input empty or look at a single row, so that one rule decides the
 * result.
 */
#include "scoring/end_game_count.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace scopa {
namespace {

// Builds a pile from ranges with both ends included: {7, 9} adds 7, 8 and 9, and {1, 1} adds one
// card. Ranges are appended as given, without sorting or a check for duplicates.
std::vector<CardId> cards(std::initializer_list<std::pair<CardId, CardId>> ranges) {
    std::vector<CardId> pile;
    for (const auto& [first, last] : ranges) {
        for (CardId carta = first; carta <= last; ++carta) pile.push_back(carta);
    }
    return pile;
}

using Rows = std::array<int, kScoreRows>;

// The game told row by row in the rules: four suits against three, two
// scope against one and three falsetta points.
TEST(EndGameCount, TwentyTwoAgainstEighteenCardGame) {
    const std::vector<CardId> local = cards({{1, 1}, {3, 3}, {5, 5}, {7, 9}, {31, 40}, {18, 20}, {28, 30}});
    const std::vector<CardId> opponent = cards({{2, 2}, {4, 4}, {6, 6}, {10, 10}, {11, 17}, {21, 27}});
    // Guards the hand-written ranges: 22 and 18 make up the full deck of 40.
    ASSERT_EQ(local.size(), 22U);
    ASSERT_EQ(opponent.size(), 18U);

    const EndGameCount count = countEndGame({.VinteCarteMaster = local,
                                             .VinteCarteOpponent = opponent,
                                             .ScopeMaster = 2,
                                             .ScopeOpponent = 1,
                                             .PuntiBluffMaster = 0,
                                             .PuntiBluffOpponent = 3},
                                            TitleLanguage::Italian);

    // The last row is the total. Locally 1+1+1+1+2 gives 6. The opponent has one scopa plus three
    // falsetta points, which have no row of their own and appear only in the total of 4.
    EXPECT_EQ(count.MasterPoints, (Rows{1, 1, 1, 1, 2, 6}));
    EXPECT_EQ(count.OpponentPoints, (Rows{0, 0, 0, 0, 1, 4}));
    EXPECT_EQ(count.title, "HAI VINTO");
    EXPECT_EQ(count.bannerIndex(), 0);
    EXPECT_TRUE(count.localTotalShowsVictory());
    EXPECT_FALSE(count.opponentTotalShowsVictory());
    // One hundred for each point of the local total of 6.
    EXPECT_EQ(count.pointsToAdd, 600);

    const std::vector<CardId> primieraLocale = RitornaCartePrimiera(local);
    // One card per suit, in suit order. Cards 18, 19 and 20 are all worth 10, so the first stays,
    // and likewise 28. In 31 to 40 the seven, 37, wins with 21.
    EXPECT_EQ(primieraLocale, (std::vector<CardId>{7, 18, 28, 37}));
}

TEST(EndGameCount, TiesAreSharedNotLost) {
    // 20 cards and five coins each; the settebello sits with the opponent.
    const std::vector<CardId> local = cards({{1, 5}, {11, 25}});
    // Cards 6 to 10 are the other five coins, and 26 to 40 bring the pile to 20.
    const std::vector<CardId> opponent = cards({{6, 10}, {26, 40}});
    const EndGameCount count =
        countEndGame({.VinteCarteMaster = local, .VinteCarteOpponent = opponent}, TitleLanguage::Italian);

    // ScoreRow names the position in the points array, and the cast turns it into an index.
    const auto coins = static_cast<std::size_t>(ScoreRow::Coins);
    const auto cardsRow = static_cast<std::size_t>(ScoreRow::Cards);
    EXPECT_EQ(count.MasterPoints[coins], 1);
    EXPECT_EQ(count.OpponentPoints[coins], 1);
    EXPECT_EQ(count.MasterPoints[cardsRow], 1);
    EXPECT_EQ(count.OpponentPoints[cardsRow], 1);
}

TEST(EndGameCount, EqualPrimieraWithFourSuitsEachIsShared) {
    // Two sevens and two sixes each: 21 + 21 + 18 + 18 = 78 on both sides.
    const std::vector<CardId> local = {7, 17, 26, 36};
    // The suits of the sevens and sixes are swapped between the players, so both hold all four
    // suits and only the sums are left to compare.
    const std::vector<CardId> opponent = {27, 37, 6, 16};
    const EndGameCount count =
        countEndGame({.VinteCarteMaster = local, .VinteCarteOpponent = opponent}, TitleLanguage::Italian);

    const auto primiera = static_cast<std::size_t>(ScoreRow::Primiera);
    EXPECT_EQ(count.MasterPoints[primiera], 1);
    EXPECT_EQ(count.OpponentPoints[primiera], 1);
}

TEST(EndGameCount, MoreSuitsBeatAHigherPrimieraSum) {
    // Four suits worth 51 against three suits worth 63.
    const std::vector<CardId> local = cards({{31, 40}, {8, 10}, {18, 20}, {28, 30}});
    // No card above 30 here, so the fourth suit is missing and the three sevens cannot win the
    // row.
    const std::vector<CardId> opponent = cards({{1, 7}, {11, 17}, {21, 27}});
    const EndGameCount count =
        countEndGame({.VinteCarteMaster = local, .VinteCarteOpponent = opponent}, TitleLanguage::Italian);

    const auto primiera = static_cast<std::size_t>(ScoreRow::Primiera);
    EXPECT_EQ(count.MasterPoints[primiera], 1);
    EXPECT_EQ(count.OpponentPoints[primiera], 0);
}

// A tie at nothing is not shared: with no cards on either side the rows stay at 0, unlike the
// equal piles above, where both players get the point.
TEST(EndGameCount, EmptyPilesScoreOnlyTheCounters) {
    const EndGameCount none = countEndGame({}, TitleLanguage::Italian);
    EXPECT_EQ(none.MasterPoints, (Rows{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(none.OpponentPoints, (Rows{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(none.title, "PAREGGIO");
    EXPECT_EQ(none.pointsToAdd, 0);

    const EndGameCount counters = countEndGame(
        {.ScopeMaster = 1, .ScopeOpponent = 2, .PuntiBluffMaster = 3, .PuntiBluffOpponent = 1}, TitleLanguage::Italian);
    // Totals add both counters: 1 scopa and 3 falsetta points make 4, against 2 and 1 making 3.
    EXPECT_EQ(counters.MasterPoints, (Rows{0, 0, 0, 0, 1, 4}));
    EXPECT_EQ(counters.OpponentPoints, (Rows{0, 0, 0, 0, 2, 3}));
}

struct OutcomeCase {
    int scopeMaster;
    int scopeOpponent;
    TitleLanguage language;
    const char* title;
    // 0 for a local win, 1 for a loss and 2 for a draw.
    int banner;
    // Not simply the opposite of the next flag: in a draw both totals show the victory background.
    bool localVictory;
    bool opponentVictory;
};

void PrintTo(const OutcomeCase& c, std::ostream* out) { *out << c.title; }

class Outcome : public testing::TestWithParam<OutcomeCase> {};

// Card rows are left empty so that the scope counters alone decide.
TEST_P(Outcome, TitleBannerAndBackgroundsFollowTheTotals) {
    const OutcomeCase& c = GetParam();
    const EndGameCount count =
        countEndGame({.ScopeMaster = c.scopeMaster, .ScopeOpponent = c.scopeOpponent}, c.language);
    EXPECT_EQ(count.title, c.title);
    EXPECT_EQ(count.bannerIndex(), c.banner);
    EXPECT_EQ(count.localTotalShowsVictory(), c.localVictory);
    EXPECT_EQ(count.opponentTotalShowsVictory(), c.opponentVictory);
    // With the other rows at 0 the scope are the whole local total. The points do not depend on
    // winning: a 1 to 3 loss still adds 100.
    EXPECT_EQ(count.pointsToAdd, c.scopeMaster * 100);
}

// Each of the three outcomes appears in both languages. Only the title may change with the
// language; banner and backgrounds must match between the two halves.
INSTANTIATE_TEST_SUITE_P(WinLossDraw, Outcome,
                         testing::Values(OutcomeCase{3, 1, TitleLanguage::Italian, "HAI VINTO", 0, true, false},
                                         OutcomeCase{1, 3, TitleLanguage::Italian, "HAI PERSO", 1, false, true},
                                         OutcomeCase{2, 2, TitleLanguage::Italian, "PAREGGIO", 2, true, true},
                                         OutcomeCase{3, 1, TitleLanguage::English, "YOU WIN", 0, true, false},
                                         OutcomeCase{1, 3, TitleLanguage::English, "YOU LOSE", 1, false, true},
                                         OutcomeCase{2, 2, TitleLanguage::English, "DRAW", 2, true, true}));

// State 1 selects English, while 0 and -1 both fall back to Italian.
TEST(TitleLanguage, OnlyTheEnglishAppStateTurnsTheTitleEnglish) {
    EXPECT_EQ(titleLanguageFor(-1), TitleLanguage::Italian);
    EXPECT_EQ(titleLanguageFor(0), TitleLanguage::Italian);
    EXPECT_EQ(titleLanguageFor(1), TitleLanguage::English);
}

struct PrimieraCase {
    std::vector<CardId> pile;
    // At most one card per suit, so a suit with no card in the pile adds no entry, and an empty
    // pile gives an empty list.
    std::vector<CardId> best;
};

// The case has no name, so the pile itself identifies it in a failure message.
void PrintTo(const PrimieraCase& c, std::ostream* out) { *out << testing::PrintToString(c.pile); }

class PrimieraCards : public testing::TestWithParam<PrimieraCase> {};

TEST_P(PrimieraCards, KeepTheFirstOfEqualValuesAndReplaceOnlyWhenHigher) {
    EXPECT_EQ(RitornaCartePrimiera(GetParam().pile), GetParam().best);
}

// In {1, 6, 7} the worths 16, 18 and 21 rise, so the choice moves twice and ends at 7. In {21, 22,
// 23} they are 16, 12 and 13, so the ace stays. The last case drops 41 for lying outside the four
// suits, not for being low: by number alone it would be worth 16, more than the 10 of card 8.
INSTANTIATE_TEST_SUITE_P(SortedPiles, PrimieraCards,
                         testing::Values(PrimieraCase{{}, {}}, PrimieraCase{{8, 9, 10}, {8}},
                                         PrimieraCase{{18, 19, 20, 28, 29, 30}, {18, 28}},
                                         PrimieraCase{{1, 6, 7}, {7}}, PrimieraCase{{2, 3, 4, 5}, {5}},
                                         PrimieraCase{{21, 22, 23}, {21}},
                                         // Numbers that name no card belong to no suit.
                                         PrimieraCase{{0, 8, 41}, {8}}));

// The count sorts its own copy: the order the cards were captured in, and
// the caller's piles, are left as they were.
TEST(EndGameCount, DoesNotDependOnCaptureOrderNorReorderThePiles) {
    // The same piles as in the 22 against 18 game, here already in ascending order within each
    // suit but not across suits.
    std::vector<CardId> local = cards({{1, 1}, {3, 3}, {5, 5}, {7, 9}, {31, 40}, {18, 20}, {28, 30}});
    std::vector<CardId> opponent = cards({{2, 2}, {4, 4}, {6, 6}, {10, 10}, {11, 17}, {21, 27}});
    const EndGameCount sorted =
        countEndGame({.VinteCarteMaster = local, .VinteCarteOpponent = opponent}, TitleLanguage::Italian);

    std::mt19937 generator(3);
    std::ranges::shuffle(local, generator);
    std::ranges::shuffle(opponent, generator);
    // Copied after the shuffle and before the count, so the final comparison detects a count that
    // sorts the caller's pile in place.
    const std::vector<CardId> localBefore = local;
    const EndGameCount shuffled =
        countEndGame({.VinteCarteMaster = local, .VinteCarteOpponent = opponent}, TitleLanguage::Italian);

    EXPECT_EQ(shuffled.MasterPoints, sorted.MasterPoints);
    EXPECT_EQ(shuffled.OpponentPoints, sorted.OpponentPoints);
    EXPECT_EQ(local, localBefore);
}

}  // namespace
}  // namespace scopa
