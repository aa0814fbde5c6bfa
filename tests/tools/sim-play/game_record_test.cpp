/*
 * Checks how the two devices' records of one game are compared, and the digest built from such
 * records. Each test starts from a fresh agreedGame(), which must hold no fault. The parameterised
 * cases spoil it and look for the matching line first among those findDesyncs returns; the other
 * tests change their own copies. A test of the unspoilt game keeps that starting point honest.
 */
#include <functional>
#include <numeric>
#include <string>

#include <gtest/gtest.h>

#include "play/game_record.h"

namespace scopa::sim {
namespace {

// A finished game both devices agree on: the master took cards 1-22, the
// guest 23-40, one scopa each, and the two logs mirror each other.
GameRecord agreedGame() {
    GameRecord game;
    std::vector<CardId> low(22), high(18);
    std::iota(low.begin(), low.end(), 1);
    std::iota(high.begin(), high.end(), 23);
    game.master.VinteCarteMaster = low;
    game.master.VinteCarteOpponent = high;
    // On either device the Master fields are its own side, so the guest's hold 23 to 40.
    game.guest.VinteCarteMaster = high;
    game.guest.VinteCarteOpponent = low;
    game.master.ScopeMaster = game.guest.ScopeOpponent = 1;
    game.master.ScopeOpponent = game.guest.ScopeMaster = 1;
    game.master.count.puntiMaster = game.guest.count.puntiOpponent = 4;
    game.master.count.puntiOpponent = game.guest.count.puntiMaster = 2;
    game.master.moves = {{idMossa::MettiSulTavolo, true, false, 1, {5}}, {idMossa::MettiNelMazzo, false, false, 2, {15, 5}}};
    // The same moves in the same order; only the flag for whose move it was is turned round.
    game.guest.moves = {{idMossa::MettiSulTavolo, false, false, 1, {5}}, {idMossa::MettiNelMazzo, true, false, 2, {15, 5}}};
    return game;
}

struct FaultCase {
    const char* name;
    std::function<void(GameRecord&)> spoil;
    const char* expected;  // a fragment of the reported line
};

class Desyncs : public ::testing::TestWithParam<FaultCase> {};

TEST_P(Desyncs, AreReported) {
    GameRecord game = agreedGame();
    GetParam().spoil(game);
    const auto faults = findDesyncs(game);
    ASSERT_FALSE(faults.empty());
    // Only the first line is searched, so a spoiled detail that causes several must have its own
    // reported first.
    EXPECT_NE(faults.front().find(GetParam().expected), std::string::npos) << faults.front();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, Desyncs,
    ::testing::Values(
        FaultCase{"PilesDisagree", [](GameRecord& g) { std::swap(g.guest.VinteCarteOpponent[0], g.guest.VinteCarteOpponent[1]); },
                  "master's pile"},
        FaultCase{"ScopaCountedOnOneSideOnly", [](GameRecord& g) { g.guest.ScopeOpponent = 2; }, "master's scope"},
        FaultCase{"FalsettaPointsDisagree", [](GameRecord& g) { g.master.PuntiBluffOpponent = 1; },
                  "guest's falsetta points"},
        FaultCase{"CountsDisagree", [](GameRecord& g) { g.guest.count.puntiMaster = 3; }, "guest's total"},
        FaultCase{"CardLeftInAHand", [](GameRecord& g) { g.guest.CarteMaster = {40}; }, "guest CarteMaster"},
        FaultCase{"CardTakenTwice",
                  [](GameRecord& g) {
                      // Card 23 goes into both devices' copies of the master's pile, so the piles
                      // still agree and only counting the cards shows it.
                      g.master.VinteCarteMaster.push_back(23);
                      g.guest.VinteCarteOpponent.push_back(23);
                  },
                  "card 23 2 times"},
        FaultCase{"LogsOfDifferentLength", [](GameRecord& g) { g.guest.moves.pop_back(); }, "differ in length"},
        FaultCase{"BothClaimTheSameMove", [](GameRecord& g) { g.guest.moves[0].IsMyMove = true; }, "move 0 differs"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(GameRecord, AnAgreedGameHasNoDesync) { EXPECT_TRUE(findDesyncs(agreedGame()).empty()); }

TEST(GameRecord, ABotGameChecksOnlyTheOneDevice) {
    GameRecord game = agreedGame();
    game.againstBot = true;
    // Compared with the master's record, this empty one would differ everywhere.
    game.guest = SideRecord{};  // the bot keeps no table of its own
    EXPECT_TRUE(findDesyncs(game).empty());
    // A card left on the table is a fault even with one device to check.
    game.master.CarteTavolo = {9};
    EXPECT_FALSE(findDesyncs(game).empty());
}

TEST(GameRecord, TheDigestFollowsEveryRecordedDetail) {
    std::uint64_t same = kDigestStart, again = kDigestStart, changed = kDigestStart;
    addToDigest(same, agreedGame());
    addToDigest(again, agreedGame());
    GameRecord other = agreedGame();
    // The change is deep in the guest's log, from turn 2 to 3, so the digest must cover both
    // sides' moves.
    other.guest.moves[1].turno = 3;
    addToDigest(changed, other);
    EXPECT_EQ(same, again);
    EXPECT_NE(same, changed);
}

}  // namespace
}  // namespace scopa::sim
