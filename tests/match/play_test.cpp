#include <gtest/gtest.h>

#include "match/match_hooks.h"
#include "match_fixture.h"
#include "rules/move_log.h"

namespace scopa::testing {
namespace {

// A bot game on one device, where every call is handled before the sending
// statement returns, so a tap's move is carried out by the time it returns.
class Play : public MatchTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(match.seatBot(master));
        ASSERT_TRUE(match.startGame());
        master.device.statics<MatchHooks>().PartiAnimazioneScopa = [this](int id) { banner.push_back(id); };
    }
    void tocca(const std::vector<int>& tocchi) {
        for (const int carta : tocchi) master.cs().SelezionataCarta(carta);
    }
    const std::vector<ConstantMoves>& mosse() { return constantVariables(master.device).ListaMosse; }

    MatchPeer& master = match.addPeer("master", 11);
    std::vector<int> banner;
};

struct CasoPresa {
    const char* nome;
    std::vector<CardId> mano;
    std::vector<CardId> tavolo;
    std::vector<int> tocchi;
    std::vector<CardId> pila;  // the local pile afterwards; empty when nothing was played
    StatoGioco stato;
};

class Capture : public Play, public ::testing::WithParamInterface<CasoPresa> {};

TEST_P(Capture, TapsChooseTheCapture) {
    const CasoPresa& caso = GetParam();
    prepara(master, caso.mano, caso.tavolo, {9, 19});
    tocca(caso.tocchi);
    EXPECT_EQ(master.stato().VinteCarteMaster, caso.pila);
    EXPECT_EQ(master.cs().statoGioco, caso.stato);
    if (caso.pila.empty()) {
        EXPECT_EQ(master.stato().CarteTavolo, caso.tavolo) << "nothing may leave the table";
    } else {
        for (const CardId presa : caso.pila) {
            EXPECT_EQ(std::ranges::count(master.stato().CarteTavolo, presa), 0) << presa;
        }
    }
}

// Values: 5 and 15 and 25 are fives, 12 a two, 24 a four, 33 a three, 1 an ace, 34 a four.
INSTANTIATE_TEST_SUITE_P(
    Cases, Capture,
    ::testing::Values(
        CasoPresa{"single_equal_card_at_once", {5}, {15, 33}, {5}, {5, 15}, StatoGioco::MossaInviata},
        CasoPresa{"two_equal_cards_wait_for_a_choice", {5}, {15, 25, 33}, {5}, {}, StatoGioco::SceltaCarteTavolo},
        CasoPresa{"two_equal_cards_the_tap_plays", {5}, {15, 25, 33}, {5, 25}, {5, 25}, StatoGioco::MossaInviata},
        CasoPresa{"first_of_a_sum_waits", {7}, {5, 12, 24, 33}, {7, 5}, {}, StatoGioco::SceltaCarteTavolo},
        CasoPresa{"sum_completed", {7}, {5, 12, 24, 33}, {7, 5, 12}, {7, 5, 12}, StatoGioco::MossaInviata},
        CasoPresa{"sum_overshot_back_to_the_hand", {7}, {5, 12, 24, 33}, {7, 5, 24}, {}, StatoGioco::SceltaCarta},
        CasoPresa{"unoffered_set_that_adds_up", {15}, {5, 25, 1, 34}, {15, 1, 34}, {15, 1, 34},
                  StatoGioco::MossaInviata},
        CasoPresa{"tap_on_nothing_cancels", {5}, {15, 25}, {5, -1}, {}, StatoGioco::SceltaCarta},
        CasoPresa{"a_hand_card_during_the_choice_is_refused", {5, 8}, {15, 25}, {5, 8}, {},
                  StatoGioco::SceltaCarteTavolo}),
    [](const ::testing::TestParamInfo<CasoPresa>& p) { return std::string(p.param.nome); });

TEST_F(Play, OnlyTheCardsOfOfferedValuesAreHighlighted) {
    prepara(master, {5}, {15, 25, 33}, {9});
    tocca({5});
    EXPECT_EQ(master.table.carta(15).AttivaAnimazioneSelezione, AnimazioneSelezione::Candidata);
    EXPECT_EQ(master.table.carta(25).AttivaAnimazioneSelezione, AnimazioneSelezione::Candidata);
    EXPECT_EQ(master.table.carta(33).AttivaAnimazioneSelezione, AnimazioneSelezione::Nessuna);
    EXPECT_EQ(master.table.promptShown(), 1);
    tocca({-1});
    EXPECT_EQ(master.table.carta(15).AttivaAnimazioneSelezione, AnimazioneSelezione::Nessuna);
    EXPECT_EQ(master.table.promptShown(), 0);
}

TEST_F(Play, RefusedTapsChangeNothingButTheLog) {
    prepara(master, {5}, {15, 25}, {9});
    tocca({9});
    EXPECT_TRUE(master.device.log().contains("La carta non è tua!"));
    master.cs().statoGioco = StatoGioco::TurnoAvversario;
    tocca({5});
    EXPECT_TRUE(master.device.log().contains("Turno dell'avversario"));
    EXPECT_EQ(master.stato().CarteMaster, (std::vector<CardId>{5}));
}

TEST_F(Play, ALaidCardIsRecordedAndGoesToTheTable) {
    prepara(master, {5, 6}, {1}, {9});
    tocca({5});
    EXPECT_EQ(master.stato().CarteTavolo, (std::vector<CardId>{1, 5}));
    EXPECT_EQ(master.stato().CarteMaster, (std::vector<CardId>{6}));
    ASSERT_FALSE(mosse().empty());
    EXPECT_EQ(mosse().back().idMossa, idMossa::MettiSulTavolo);
    EXPECT_EQ(mosse().back().ListaCarte, (std::vector<CardId>{5}));
    EXPECT_TRUE(mosse().back().IsMyMove);
    EXPECT_EQ(master.clock.calls.back(), "StopCronometro") << "a laid card awaits no answer";
}

// While the player picks the table cards of a capture, the hand card being
// played shows as chosen; it lets go once the capture is played or dropped.
TEST_F(Play, ThePlayedHandCardShowsChosenWhileItsCaptureIsPicked) {
    for (const int fine : {25, -1}) {
        prepara(master, {5, 6}, {15, 25, 33}, {9, 19});
        tocca({5});
        ASSERT_EQ(master.cs().statoGioco, StatoGioco::SceltaCarteTavolo);
        EXPECT_EQ(master.table.carta(5).AttivaAnimazioneSelezione, AnimazioneSelezione::Scelta);
        EXPECT_EQ(master.table.carta(6).AttivaAnimazioneSelezione, AnimazioneSelezione::Nessuna);
        tocca({fine});
        EXPECT_EQ(master.table.carta(5).AttivaAnimazioneSelezione, AnimazioneSelezione::Nessuna) << fine;
        for (const CardId c : {15, 25, 33}) {
            EXPECT_EQ(master.table.carta(c).AttivaAnimazioneSelezione, AnimazioneSelezione::Nessuna) << c;
        }
        match.seconds(6.0);
    }
}

TEST_F(Play, ASweepIsAScopaForWhoeverMadeIt) {
    prepara(master, {5, 6}, {15}, {9, 19});
    tocca({5});
    ASSERT_TRUE(match.runUntil([&] { return master.stato().ScopeMaster == 1; }));
    EXPECT_EQ(banner, (std::vector<int>{0}));
    EXPECT_EQ(master.stato().LastPresa, CardsManager::kPresaMaster);

    // The bot's sweep, after the turn passes to it.
    ASSERT_TRUE(match.runUntil([&] { return master.cs().statoGioco == StatoGioco::TurnoAvversario; }));
    prepara(master, {6}, {29}, {9, 19});
    master.cs().statoGioco = StatoGioco::TurnoAvversario;
    master.muoviBot();
    ASSERT_TRUE(match.runUntil([&] { return master.stato().ScopeOpponent == 1; }));
    EXPECT_EQ(banner, (std::vector<int>{0, 1}));
    EXPECT_EQ(master.stato().LastPresa, CardsManager::kPresaOpponent);
}

// This table has no point indicators: the match credits the scopa itself,
// when its point would have set off (0.1 s after the cards settle, plus the
// 2 s it shows).
TEST_F(Play, WithoutPointIndicatorsAScopaIsCreditedWhenItsPointWouldSetOff) {
    ASSERT_FALSE(master.device.statics<MatchHooks>().PartiAnimPunto);
    prepara(master, {5, 6}, {15}, {9, 19});
    tocca({5});
    ASSERT_TRUE(match.runUntil([&] { return CardProperties::NessunaCartaInMovimento(master.device); }));
    EXPECT_EQ(master.stato().PuntiInArrivo, 1);
    match.seconds(0.1 + MatchHooks::kSecondiPuntoInMostra - 0.05);
    EXPECT_EQ(master.stato().ScopeMaster, 0);
    match.seconds(0.1);
    EXPECT_EQ(master.stato().ScopeMaster, 1);
    EXPECT_EQ(master.stato().PuntiInArrivo, 0);
    EXPECT_TRUE(master.device.log().contains("PartiAnimPunto"));
}

TEST_F(Play, ASweepOnTheLastPlayIsNoScopa) {
    prepara(master, {5}, {15}, {}, Resto::PilaAvversario);
    tocca({5});
    ASSERT_TRUE(match.runUntil([&] { return master.table.endGamePanel->activeSelf(); }));
    EXPECT_EQ(master.stato().ScopeMaster, 0);
    EXPECT_TRUE(banner.empty());
    ASSERT_FALSE(mosse().empty());
    EXPECT_EQ(mosse().back().idMossa, idMossa::LastMove);
    EXPECT_TRUE(mosse().back().ListaCarte.empty());
}

TEST_F(Play, ACaptureOfMoreCardsThanShowPlacesIsCarriedOut) {
    // 10 = 1 + 2 + 3 + 4: four table cards and the played one, five show
    // places wanted where the table has four.
    prepara(master, {10, 6}, {1, 12, 23, 34}, {9});
    tocca({10});
    EXPECT_EQ(master.stato().VinteCarteMaster, (std::vector<CardId>{10, 34, 23, 12, 1}));
    ASSERT_TRUE(match.runUntil([&] { return master.stato().ScopeMaster == 1; }));
    EXPECT_EQ(master.exit.calls, 0);
    match.seconds(2.0);
    for (const CardId c : {10, 1, 12, 23, 34}) {
        EXPECT_EQ(master.table.carta(c).destination, master.table.positions->PosVinteMaster->transform().position())
            << c;
    }
}

TEST_F(Play, AnOpenCaptureInTheFalsettaModeIsRecordedAsShown) {
    master.setup().IsScopaFalsetta = true;
    prepara(master, {5, 6}, {15, 33}, {9});
    tocca({5});
    ASSERT_FALSE(mosse().empty());
    EXPECT_EQ(mosse().back().idMossa, idMossa::MostraCarte);
    EXPECT_EQ(master.cs().CartABluff, 5);
    EXPECT_EQ(master.cs().CartEBluff, (std::vector<CardId>{15}));
}

// A guest whose frames stop (a window minimised, a slow machine) and then
// handle, in one frame, its own sweep coming back, the next turn and the
// master's next laid card: the sweep is still a scopa there, as it is on the
// master, because it emptied the table it found.
TEST_F(MatchTest, AGuestThatHearsItsSweepAndTheNextCardInOneFrameStillCountsTheScopa) {
    MatchPeer& master = match.addPeer("master", 11);
    MatchPeer& guest = match.addPeer("guest", 12);
    ASSERT_TRUE(match.seatOnline(master, guest));
    ASSERT_TRUE(match.startGame());
    const auto alTurno = [](MatchPeer& peer) { return peer.sceltaAperta(); };
    // 18 and 28 are eights; the guest's 18 will sweep the lone 28.
    if (master.cs().chiInizia) {
        prepara(master, {6, 28}, {}, {18, 9});
        prepara(guest, {18, 9}, {}, {6, 28});
        guest.cs().statoGioco = StatoGioco::TurnoAvversario;
        master.cs().SelezionataCarta(28);
        ASSERT_TRUE(match.runUntil([&] { return alTurno(guest) && CardProperties::NessunaCartaInMovimento(guest.device); }));
    } else {
        prepara(master, {6, 3}, {28}, {18, 9});
        prepara(guest, {18, 9}, {28}, {6, 3});
        master.cs().statoGioco = StatoGioco::TurnoAvversario;
    }
    ASSERT_EQ(guest.stato().CarteTavolo, (std::vector<CardId>{28}));

    guest.cs().SelezionataCarta(18);
    // The guest stands still while the master carries out the sweep and
    // lays its next card.
    for (int frame = 0; frame < 64 * 10 && !alTurno(master); ++frame) master.device.step(kFrame);
    ASSERT_TRUE(alTurno(master));
    master.cs().SelezionataCarta(6);
    ASSERT_EQ(master.stato().CarteTavolo, (std::vector<CardId>{6}));
    match.seconds(4.0);

    EXPECT_EQ(guest.stato().CarteTavolo, (std::vector<CardId>{6}));
    EXPECT_EQ(master.stato().ScopeOpponent, 1);
    EXPECT_EQ(guest.stato().ScopeMaster, 1);
    EXPECT_EQ(guest.exit.calls + master.exit.calls, 0);
}

// The same stall over the last two plays: the guest hears its own last but
// one and the master's last play in one frame. Whether a play ends the game
// is decided by the play itself, so the guest sweeps the table once.
TEST_F(MatchTest, AGuestThatHearsTheLastTwoPlaysInOneFrameEndsTheGameOnce) {
    MatchPeer& master = match.addPeer("master", 11);
    MatchPeer& guest = match.addPeer("guest", 12);
    ASSERT_TRUE(match.seatOnline(master, guest));
    ASSERT_TRUE(match.startGame());
    prepara(master, {28}, {5}, {18}, Resto::PilaAvversario);
    prepara(guest, {18}, {5}, {28}, Resto::PilaAvversario);
    master.cs().sessione().send("ChangeTurn", net::RpcTarget::All, false);
    ASSERT_TRUE(match.runUntil([&] { return guest.turno() == master.turno() && guest.sceltaAperta(); }));

    guest.cs().SelezionataCarta(18);
    for (int frame = 0; frame < 64 * 10 && !master.sceltaAperta(); ++frame) master.device.step(kFrame);
    ASSERT_TRUE(master.sceltaAperta());
    master.cs().SelezionataCarta(28);
    for (int frame = 0; frame < 8; ++frame) master.device.step(kFrame);
    guest.device.step(master.device.time().time - guest.device.time().time);
    match.seconds(6.0);

    const auto spazzate = [](MatchPeer& peer) {
        return std::ranges::count_if(constantVariables(peer.device).ListaMosse,
                                     [](const ConstantMoves& m) { return m.idMossa == idMossa::LastMove; });
    };
    EXPECT_EQ(spazzate(master), 1);
    EXPECT_EQ(spazzate(guest), 1);
    EXPECT_TRUE(guest.table.endGamePanel->activeSelf());
    EXPECT_EQ(guest.exit.calls + master.exit.calls, 0);
}

}  // namespace
}  // namespace scopa::testing
