/*
 * Checks the rule that decides whether a requested move may be carried out, without any device or
 * network. Each case passes a move to MotivoRifiutoMossa with a fixed hand and table, and an empty
 * result means the move is accepted.
 */
#include "match/move_check.h"

#include <gtest/gtest.h>

namespace scopa {
namespace {

struct Caso {
    const char* nome;
    MossaRichiesta mossa;
    bool modalitaFalsetta;
    bool accettata;
};

// Hand: 7 of coins, 5 of clubs. Table: 5 of coins, 2 of clubs, 4 of cups, 3 of swords.
const std::vector<CardId> kMano{7, 15};
const std::vector<CardId> kTavolo{5, 12, 24, 33};

class MoveCheck : public ::testing::TestWithParam<Caso> {};

TEST_P(MoveCheck, AcceptsWhatAnHonestDeviceSendsAndNothingElse) {
    const Caso& caso = GetParam();
    const auto motivo = MotivoRifiutoMossa(caso.mossa, kMano, kTavolo, caso.modalitaFalsetta);
    // Only acceptance is compared; the reason is printed on failure but not checked, so its
    // wording can change freely here.
    EXPECT_EQ(!motivo.has_value(), caso.accettata) << (motivo ? *motivo : "accepted");
}

// The 7 may take 5 + 2 or 4 + 3. Cards are matched by id and not by value, so naming card 2 fails
// although card 12 is also a two. A falsetta claim lifts the sum rule inside its mode, where the 7
// may claim 5 + 4 = 9, but the claimed cards must still be on the table, so card 6 is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoveCheck,
    ::testing::Values(
        Caso{"laid", {7, std::nullopt, true, false}, false, true},
        Caso{"capture_by_sum", {7, std::vector<CardId>{5, 12}, true, false}, false, true},
        Caso{"other_sum", {7, std::vector<CardId>{24, 33}, true, false}, false, true},
        Caso{"single", {15, std::vector<CardId>{5}, true, false}, false, true},
        Caso{"not_in_hand", {22, std::nullopt, true, false}, false, false},
        Caso{"card_not_on_table", {7, std::vector<CardId>{5, 2}, true, false}, false, false},
        Caso{"card_twice", {15, std::vector<CardId>{12, 12}, true, false}, false, false},
        Caso{"wrong_sum", {7, std::vector<CardId>{5, 24}, true, false}, false, false},
        Caso{"empty_capture", {7, std::vector<CardId>{}, true, false}, false, false},
        Caso{"falsetta_claim_may_be_false", {7, std::vector<CardId>{5, 24}, true, true}, true, true},
        Caso{"falsetta_outside_its_mode", {7, std::vector<CardId>{5, 24}, true, true}, false, false},
        Caso{"falsetta_claim_off_the_table", {7, std::vector<CardId>{6}, true, true}, true, false}),
    [](const ::testing::TestParamInfo<Caso>& p) { return std::string(p.param.nome); });

}  // namespace
}  // namespace scopa
