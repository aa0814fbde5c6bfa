#include <gtest/gtest.h>

#include "match_fixture.h"
#include "rules/move_log.h"

namespace scopa::testing {
namespace {

class Turns : public MatchTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(match.seatBot(master));
        ASSERT_TRUE(match.startGame());
    }
    bool fermo() { return CardProperties::NessunaCartaInMovimento(master.device); }

    MatchPeer& master = match.addPeer("master", 11);
};

struct CasoAttesa {
    const char* nome;
    std::vector<CardId> tavolo;
    double attesa;  // from the cards settling to the next turn
};

class NextTurnWait : public Turns, public ::testing::WithParamInterface<CasoAttesa> {};

TEST_P(NextTurnWait, TheNextTurnComesAFixedTimeAfterTheCardsSettle) {
    prepara(master, {5, 6}, GetParam().tavolo, {9, 19});
    const int turno = master.turno();
    master.cs().SelezionataCarta(5);
    framesUntil([&] { return fermo(); });
    const int dopo = framesUntil([&] { return master.turno() != turno; });
    // Both sides of the boundary: never early, and late by a few frames at
    // most (each wait for the cards to stop looks from the next frame on,
    // and a capture's cards still fly from the show places to the pile).
    EXPECT_GE(dopo * kFrame, GetParam().attesa);
    EXPECT_LE(dopo * kFrame, GetParam().attesa + 0.15);
    EXPECT_EQ(master.cs().statoGioco, StatoGioco::TurnoAvversario);
}

INSTANTIATE_TEST_SUITE_P(Cases, NextTurnWait,
                         ::testing::Values(CasoAttesa{"card_laid", {1}, 1.0 + 0.1 + 0.2 + 0.1},
                                           CasoAttesa{"capture", {15, 1}, 1.0 + 0.7 + 0.5 + 0.1}),
                         [](const ::testing::TestParamInfo<CasoAttesa>& p) { return std::string(p.param.nome); });

TEST_F(Turns, TheResultsPanelOpensOneFrameAfterOnePointTwoSecondsOfTheEndSequence) {
    prepara(master, {5}, {15, 3}, {}, Resto::PilaAvversario);
    master.cs().SelezionataCarta(5);
    const auto& mosse = constantVariables(master.device).ListaMosse;
    // The end sequence begins with the sweep and its record.
    framesUntil([&] { return mosse.back().idMossa == idMossa::LastMove; });
    const int dopo = framesUntil([&] { return master.table.endGamePanel->activeSelf(); });
    EXPECT_EQ(dopo, static_cast<int>(std::ceil(1.2 / kFrame)) + 1);
    EXPECT_EQ(mosse.back().ListaCarte, (std::vector<CardId>{3}));
    EXPECT_TRUE(mosse.back().IsMyMove) << "the local player captured last";
    EXPECT_EQ(master.stato().VinteCarteMaster.back(), 3);
}

// Once the results show, nothing of the game goes on behind them: no prompt
// says a move is under way, no clock runs, no falsetta control shows.
TEST_F(Turns, TheTableStandsStillBehindTheResults) {
    prepara(master, {5}, {15, 3}, {}, Resto::PilaAvversario);
    master.cs().SelezionataCarta(5);
    ASSERT_EQ(master.table.promptShown(), 3) << "the move under way";
    ASSERT_TRUE(match.runUntil([&] { return master.table.endGamePanel->activeSelf(); }));
    EXPECT_EQ(master.table.promptShown(), -1);
    EXPECT_EQ(master.clock.calls.back(), "StopCronometro");
    EXPECT_FALSE(master.table.ui->ButtonBluffa->activeSelf());
    EXPECT_FALSE(master.table.ui->BgScelta->activeSelf());
}

TEST_F(Turns, TheOpponentsLastCaptureTakesWhatIsLeft) {
    prepara(master, {}, {15, 3}, {5}, Resto::PilaAvversario);
    master.cs().statoGioco = StatoGioco::TurnoAvversario;
    master.stato().VinteCarteOpponent.erase(master.stato().VinteCarteOpponent.begin());  // one card to the local pile
    master.stato().VinteCarteMaster = {1};
    master.muoviBot();
    ASSERT_TRUE(match.runUntil([&] { return master.table.endGamePanel->activeSelf(); }));
    const auto& ultima = constantVariables(master.device).ListaMosse.back();
    EXPECT_EQ(ultima.idMossa, idMossa::LastMove);
    EXPECT_FALSE(ultima.IsMyMove);
    EXPECT_EQ(master.stato().VinteCarteOpponent.back(), 3);
    EXPECT_EQ(master.stato().VinteCarteMaster, (std::vector<CardId>{1}));
}

TEST_F(Turns, TheTurnClockFollowsEveryTurn) {
    prepara(master, {5, 6}, {1}, {9, 19});
    master.clock.calls.clear();
    master.cs().SelezionataCarta(5);
    ASSERT_TRUE(match.runUntil([&] { return master.cs().statoGioco == StatoGioco::TurnoAvversario; }));
    EXPECT_EQ(master.clock.calls, (std::vector<std::string>{"ResetMosseAuto", "StopCronometro",
                                                            "ConfirmRitornoControllo", "StartCronometro suo"}));
}

}  // namespace
}  // namespace scopa::testing
