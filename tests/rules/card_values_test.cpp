/*
 * Pins the arithmetic that turns a card number into its value, its primiera worth and its block of
 * ten, and the names and numbers of the shared enumerations. A hand-written table covers block
 * edges and numbers outside the deck, while a loop compares the whole deck with a closed formula.
 * The two overlap on purpose: the table states results outright, the loop leaves no card out.
 */
#include "rules/card_values.h"

#include <gtest/gtest.h>

#include "rules/id_mossa.h"
#include "rules/login_type.h"
#include "rules/months.h"

namespace scopa {
namespace {

struct CardRuleCase {
    int carta;
    int valore;
    int primiera;
    // Counts blocks of ten from 1, so 37 is in block 4. Numbers above 40 give 5, which is no suit.
    int seme;
};

void PrintTo(const CardRuleCase& c, std::ostream* out) { *out << "card " << c.carta; }

class CardRules : public testing::TestWithParam<CardRuleCase> {};

TEST_P(CardRules, ValueBlockAndPrimieraFollowFromTheNumber) {
    const CardRuleCase& c = GetParam();
    EXPECT_EQ(RitornaValoreCarta(c.carta), c.valore);
    // Primiera worth does not rise with the value: a 7 gives 21, a 6 gives 18 and an ace 16, while
    // 8, 9 and 10 give just 10.
    EXPECT_EQ(RitornaValorePrimieraDaCarta(c.carta), c.primiera);
    EXPECT_EQ(RitornaSet10Carta(c.carta), c.seme);
}

INSTANTIATE_TEST_SUITE_P(
    EverySuitAndTheNumbersAroundThem, CardRules,
    testing::Values(
        // Sevens and tens of every suit.
        CardRuleCase{7, 7, 21, 1}, CardRuleCase{17, 7, 21, 2}, CardRuleCase{27, 7, 21, 3}, CardRuleCase{37, 7, 21, 4},
        CardRuleCase{10, 10, 10, 1}, CardRuleCase{20, 10, 10, 2}, CardRuleCase{30, 10, 10, 3},
        CardRuleCase{40, 10, 10, 4},
        // Block boundaries and the primiera table's distinct entries.
        CardRuleCase{1, 1, 16, 1}, CardRuleCase{11, 1, 16, 2}, CardRuleCase{31, 1, 16, 4}, CardRuleCase{2, 2, 12, 1},
        CardRuleCase{23, 3, 13, 3}, CardRuleCase{34, 4, 14, 4}, CardRuleCase{15, 5, 15, 2},
        CardRuleCase{26, 6, 18, 3}, CardRuleCase{8, 8, 10, 1}, CardRuleCase{39, 9, 10, 4},
        // Numbers that name no card: 0 and below pass through unchanged; 41
        // to 50 still reduce; past 50 the four subtractions run out.
        CardRuleCase{0, 0, 0, 1}, CardRuleCase{-1, -1, 0, 1}, CardRuleCase{41, 1, 16, 5}, CardRuleCase{50, 10, 10, 5},
        CardRuleCase{51, 11, 0, 5}, CardRuleCase{60, 20, 0, 5}));

TEST(CardRules, EveryCardIdHasAValueFromOneToTenAndItsSuitBlock) {
    for (CardId carta = kPrimaCarta; carta <= kUltimaCarta; ++carta) {
        // Subtracting 1 first keeps the tens in their own block: 20 becomes 19, giving value 10
        // and block 2, where 20 % 10 would give 0.
        EXPECT_EQ(RitornaValoreCarta(carta), (carta - 1) % 10 + 1) << carta;
        EXPECT_EQ(RitornaSet10Carta(carta), (carta - 1) / 10 + 1) << carta;
    }
}

TEST(SharedEnumerations, NamesAndNumbersStayFixed) {
    EXPECT_EQ(toString(months::Gennaio), "Gennaio");
    EXPECT_EQ(toString(months::Settembre), "Settembre");
    EXPECT_EQ(toString(months::Dicembre), "Dicembre");
    EXPECT_EQ(toString(static_cast<months>(13)), "");
    // The numbers are pinned as well as the names, so inserting or reordering enumerators fails
    // here.
    EXPECT_EQ(static_cast<int>(months::Dicembre), 12);
    EXPECT_EQ(static_cast<int>(loginType::gameCenter), 3);
    EXPECT_EQ(toString(idMossa::MettiSulTavolo), "MettiSulTavolo");
    EXPECT_EQ(toString(idMossa::LastMove), "LastMove");
    EXPECT_EQ(toString(static_cast<idMossa>(0)), "");
}

}  // namespace
}  // namespace scopa
