#include <gmock/gmock.h>

#include "net/call_session.h"
#include "net/faulty_link.h"
#include "net/link_cut.h"
#include "online_fixture.h"
#include "online/results_panel_state.h"
#include "play/device_views.h"
#include "play/game_record.h"
#include "play/random_player.h"
#include "scoring/running_total.h"

// A device whose link is cut mid-match stays at its table, takes its seat
// back and plays on; both devices then agree, to the results.
namespace scopa::testing {
namespace {

// A player at each table, on a link that holds every message 60 ms, which
// a cut can break with messages on their way.
class ResumeTest : public OnlineTest {
protected:
    struct Posto {
        Giocatore* giocatore = nullptr;
        std::unique_ptr<net::FaultyLink> linea;
        net::LinkCut* taglio = nullptr;
        std::unique_ptr<sim::RandomPlayer> persona;
    };

    Posto& siedi(const std::string& nome, std::uint64_t seme) {
        Posto& posto = posti.emplace_back();
        posto.giocatore = &aggiungi(nome);
        posto.linea = std::make_unique<net::FaultyLink>(hub, seme);
        posto.linea->setDelay(60, 60);
        posto.linea->attach(posto.giocatore->device);
        posto.taglio = &net::LinkCut::install(posto.giocatore->device);
        posto.persona = std::make_unique<sim::RandomPlayer>(posto.giocatore->device, seme * 13 + 1, 0.0);
        return posto;
    }

    // Frames with both players at their tables.
    bool gioca(const std::function<bool()>& fatto, double maxSecondi = 600.0) {
        for (int i = 0; i < frameIn(maxSecondi) && !fatto(); ++i) {
            tick();
            for (Posto& posto : posti) posto.persona->act();
        }
        return fatto();
    }

    void alTavolo(bool falsetta) {
        portaAlTavolo(marco(), casuale(falsetta), luca(), casuale(falsetta));
        ASSERT_FALSE(marco().device.statics<MatchSetup>().IsFakeMatch);
        ASSERT_TRUE(marco().client().isMasterClient());
    }

    bool risultati(Giocatore& g) { return sim::resultsPanelShown(g.device); }
    bool finita() { return risultati(marco()) && risultati(luca()); }
    CustomScripts& partita(Giocatore& g) { return *g.controllori().at(0); }
    net::LinkCut& taglio(Giocatore& g) { return *(&g == &marco() ? posti[0] : posti[1]).taglio; }
    bool riconnette(Giocatore& g) { return g.client().isRejoining(); }
    bool concordi(Giocatore& g) { return g.device.log().contains("both devices hold the same match"); }
    int playsOf(Giocatore& g) { return sim::playsInCurrentGame(g.device); }

    // Both ends of the game just ended, checked against each other as the
    // simulator checks every game.
    void expectAgree() {
        sim::GameRecord game{sim::recordSide(marco().device), sim::recordSide(luca().device), sim::Seat::Master, false};
        EXPECT_THAT(sim::findDesyncs(game), ::testing::IsEmpty());
        EXPECT_EQ(marco().motivoSalvato(), 0);
        EXPECT_EQ(luca().motivoSalvato(), 0);
    }

    // Cuts `chi` for `secondi`, and plays until it is back at its table.
    void tagliaERiprendi(Giocatore& chi, double secondi) {
        taglio(chi).cut(secondi);
        ASSERT_TRUE(gioca([&] { return riconnette(chi); }, 1.0));
        ASSERT_TRUE(gioca([&] { return !riconnette(chi); }, secondi + 3.0));
        ASSERT_TRUE(chi.client().inRoom()) << "the seat was not taken back";
        ASSERT_EQ(chi.scena(), kMatchTableScene);
    }

    Giocatore& marco() { return *posti[0].giocatore; }
    Giocatore& luca() { return *posti[1].giocatore; }

    std::deque<Posto> posti;
};

// Who is cut: the master (Marco) or the guest (Luca).
class ResumeBySeat : public ResumeTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        siedi("Marco", 3);
        siedi("Luca", 4);
    }
    Giocatore& tagliato() { return GetParam() ? marco() : luca(); }
    Giocatore& rimasto() { return GetParam() ? luca() : marco(); }
};

TEST_P(ResumeBySeat, ACutDuringTheDealEndsWithBothDevicesAgreeing) {
    alTavolo(false);
    // The master has dealt; the cards are on their way to the guest.
    ASSERT_TRUE(gioca([&] { return marco().tavolo()->CarteMaster.size() == 3; }, 10.0));
    ASSERT_TRUE(luca().tavolo()->CarteMaster.empty());
    tagliaERiprendi(tagliato(), 2.0);
    ASSERT_TRUE(gioca([&] { return finita(); }));
    expectAgree();
    EXPECT_TRUE(concordi(marco()));
    EXPECT_TRUE(concordi(luca()));
}

TEST_P(ResumeBySeat, ACutDuringAMovesFlightLosesNoMoveAndAppliesTheResentOneOnce) {
    alTavolo(false);
    // The guest's move has left and not yet reached the master.
    ASSERT_TRUE(gioca([&] {
        return partita(luca()).statoGioco == StatoGioco::MossaInviata && playsOf(marco()) == playsOf(luca());
    }, 60.0));
    const int giocate = playsOf(luca());
    tagliaERiprendi(tagliato(), 3.0);
    ASSERT_TRUE(gioca([&] { return playsOf(marco()) > giocate && playsOf(luca()) > giocate; }, 10.0));
    EXPECT_EQ(playsOf(marco()), giocate + 1) << "the move went missing or was played twice";
    EXPECT_GE(partita(tagliato()).sessione().stats().resentCalls + partita(rimasto()).sessione().stats().resentCalls, 1);
    ASSERT_TRUE(gioca([&] { return finita(); }));
    expectAgree();
}

TEST_P(ResumeBySeat, TheDeviceThatStaysShowsTheOpponentReconnectingAndTheCutOneItsPanel) {
    alTavolo(false);
    aspettaPrimoTurno(marco(), luca());
    taglio(tagliato()).cut(3.0);
    ASSERT_TRUE(gioca([&] { return rimasto().stanza()->OpponentReconnecting->activeSelf(); }, 2.0));
    EXPECT_TRUE(tagliato().stanza()->ReconnectingPanel->activeSelf());
    EXPECT_FALSE(tagliato().orologio()->ChechIfInGame()) << "the clocks of a cut device must stand still";
    const float contato = tagliato().orologio()->ContaTurno;
    secondi(1.0);
    EXPECT_EQ(tagliato().orologio()->ContaTurno, contato);
    ASSERT_TRUE(gioca([&] { return !riconnette(tagliato()); }, 6.0));
    gioca([] { return false; }, 0.5);
    EXPECT_FALSE(tagliato().stanza()->ReconnectingPanel->activeSelf());
    EXPECT_FALSE(rimasto().stanza()->OpponentReconnecting->activeSelf());
    EXPECT_TRUE(tagliato().orologio()->ChechIfInGame());
}

INSTANTIATE_TEST_SUITE_P(Seats, ResumeBySeat, ::testing::Values(true, false),
                         [](const auto& caso) { return caso.param ? "Master" : "Guest"; });

class Resume : public ResumeTest {
protected:
    void SetUp() override {
        siedi("Marco", 5);
        siedi("Luca", 6);
    }
};

TEST_F(Resume, ACutOfTheDeciderWhileAFalsettaWaitsForItsAnswerEndsWithBothDevicesAgreeing) {
    alTavolo(true);
    Giocatore* decisore = nullptr;
    ASSERT_TRUE(gioca([&] {
        for (Giocatore* g : {&marco(), &luca()}) {
            if (!g->controllori().empty() && partita(*g).CalledBluff == FalsettaPendente::DaDecidere) decisore = g;
        }
        return decisore != nullptr;
    })) << "nobody laid a falsetta";
    tagliaERiprendi(*decisore, 4.0);
    ASSERT_TRUE(gioca([&] { return finita(); }));
    expectAgree();
}

// The master's link goes just after it carried a move out: the rest of the
// move, the next deal and turn, is the master's to do while its link is down
// and the room has handed its own master role to the guest meanwhile.
TEST_F(Resume, AMasterCutWhileItsMoveSettlesStillDealsAndGivesTheNextTurn) {
    alTavolo(false);
    ASSERT_TRUE(gioca([&] { return playsOf(marco()) >= 6; }));
    const int giocate = playsOf(marco());
    ASSERT_TRUE(gioca([&] { return playsOf(marco()) > giocate; }));
    taglio(marco()).cut(4.0);
    ASSERT_TRUE(gioca([&] { return luca().client().isMasterClient(); }, 1.0)) << "the room kept its master role";
    ASSERT_TRUE(gioca([&] { return !riconnette(marco()); }, 8.0));
    ASSERT_TRUE(gioca([&] { return playsOf(marco()) > giocate + 2 && playsOf(luca()) > giocate + 2; }, 60.0))
        << "the game stood still after the master's cut";
    ASSERT_TRUE(gioca([&] { return finita(); }));
    expectAgree();
}

TEST_F(Resume, TwoCutsInOneGameEndWithBothDevicesAgreeing) {
    alTavolo(false);
    ASSERT_TRUE(gioca([&] { return playsOf(marco()) >= 4; }));
    tagliaERiprendi(luca(), 2.0);
    ASSERT_TRUE(gioca([&] { return playsOf(marco()) >= 14; }));
    tagliaERiprendi(marco(), 5.0);
    ASSERT_TRUE(gioca([&] { return finita(); }));
    expectAgree();
    EXPECT_GE(partita(marco()).sessione().stats().resumes + partita(luca()).sessione().stats().resumes, 1);
}

TEST_F(Resume, ACutWhileTheRematchIsAskedLeadsBothDevicesIntoTheNewGame) {
    alTavolo(false);
    ASSERT_TRUE(gioca([&] { return finita(); }));
    expectAgree();
    // The guest asks, and its link goes with the request on its way.
    luca().orologio()->AskRematch();
    taglio(luca()).cut(2.0);
    marco().orologio()->AskRematch();
    ASSERT_TRUE(gioca([&] { return !riconnette(luca()); }, 5.0));
    ASSERT_TRUE(luca().client().inRoom());
    // Both sit at the new game's table, dealt alike.
    ASSERT_TRUE(gioca([&] {
        return marco().tavolo() && luca().tavolo() && !finita() && marco().tavolo()->CarteMaster.size() == 3 &&
               luca().tavolo()->CarteMaster.size() == 3;
    }, 20.0));
    EXPECT_EQ(marco().tavolo()->CarteMaster, luca().tavolo()->CarteOpponent);
    EXPECT_EQ(marco().tavolo()->CarteTavolo, luca().tavolo()->CarteTavolo);
    ASSERT_TRUE(gioca([&] { return finita(); }));
    expectAgree();
}

// The master starts the rematch while the guest is away: the guest comes
// back into a room that has moved on to a new table, follows it there, and
// its new table asks for the calls it missed.
TEST_F(Resume, AGuestBackAfterTheRematchBeganFollowsTheMasterIntoTheNewGame) {
    alTavolo(false);
    ASSERT_TRUE(gioca([&] { return finita(); }));
    luca().orologio()->AskRematch();
    ASSERT_TRUE(gioca([&] { return partita(marco()).askReplayClient; }, 2.0));
    taglio(luca()).cut(3.0);
    ASSERT_TRUE(gioca([&] { return riconnette(luca()); }, 1.0));
    marco().orologio()->AskRematch();
    ASSERT_TRUE(gioca([&] { return !marco().controllori().empty() && !finita() && !risultati(marco()); }, 2.0));
    ASSERT_TRUE(gioca([&] { return !riconnette(luca()); }, 6.0));
    ASSERT_TRUE(gioca([&] {
        return luca().tavolo() && !risultati(luca()) && luca().tavolo()->CarteMaster.size() == 3 &&
               marco().tavolo()->CarteMaster.size() == 3;
    }, 20.0));
    EXPECT_EQ(marco().tavolo()->CarteMaster, luca().tavolo()->CarteOpponent);
    ASSERT_TRUE(gioca([&] { return finita(); }));
    expectAgree();
}

TEST_F(Resume, ACutLongerThanTheTimeToLiveEndsAsALostConnectionAndTheStayerGetsTheAward) {
    marco().device.prefs().setInt(kTotalScoreKey, 1000);
    marco().device.prefs().setString(kNomeUtenteKey, "marco.rossi");
    alTavolo(false);
    aspettaPrimoTurno(marco(), luca());
    taglio(luca()).cut(net::LinkCut::kUntilMended);
    ASSERT_TRUE(gioca([&] { return luca().scena() == kLauncherScene; }, 12.0));
    EXPECT_EQ(luca().motivoMostrato(), 1);
    const engine::GameObject& pannello = *marco().stanza()->PannelloAvversarioDisconnesso;
    ASSERT_TRUE(gioca([&] { return pannello.activeSelf() && pannello.findChild("Container")->activeSelf(); }, 5.0));
    EXPECT_FALSE(marco().stanza()->OpponentReconnecting->activeSelf());
    EXPECT_EQ(marco().device.prefs().getInt(kTotalScoreKey), 1200);
    EXPECT_EQ(marco().motivoSalvato(), 0);
    EXPECT_EQ(marco().scena(), kMatchTableScene);
}

// The opponent went quiet for most of its turn's grace, then its link went
// for good: its clock passes the grace while the seat is held, and the seat's
// end must still come as the opponent leaving, not as this device giving up.
TEST_F(Resume, AStayerWhoseOpponentsClockPassedTheGraceWhileTheSeatWasHeldStillGetsTheAward) {
    for (Giocatore* g : {&marco(), &luca()}) {
        g->device.prefs().setInt(kTotalScoreKey, 1000);
        g->device.prefs().setString(kNomeUtenteKey, g == &marco() ? "marco.rossi" : "luca.bianchi");
    }
    alTavolo(false);
    aspettaPrimoTurno(marco(), luca());
    const bool toccaAMarco = marco().orologio()->IsMyTurnToCunt == OrologioAttivo::Mio;
    Giocatore& silenzioso = toccaAMarco ? marco() : luca();
    Giocatore& rimasto = toccaAMarco ? luca() : marco();
    const ManagerPointer& orologio = *rimasto.orologio();
    const float grazia = orologio.TimeTurno + static_cast<float>(ManagerPointer::kSecondiDiGrazia);
    ASSERT_TRUE(finche([&] { return orologio.ContaTurno >= grazia - 5.0f; }, 80.0, {&silenzioso}));
    taglio(silenzioso).cut(net::LinkCut::kUntilMended);
    ASSERT_TRUE(finche([&] { return rimasto.stanza()->OpponentReconnecting->activeSelf(); }, 2.0));

    const engine::GameObject& pannello = *rimasto.stanza()->PannelloAvversarioDisconnesso;
    const auto alPannello = [&] { return rimasto.scena() != kMatchTableScene || pannello.activeSelf(); };
    ASSERT_TRUE(finche(alPannello, 12.0));
    tick(2);
    ASSERT_EQ(rimasto.scena(), kMatchTableScene) << "the stayer gave the match up, reason " << rimasto.motivoSalvato();
    ASSERT_GT(orologio.ContaTurno, grazia) << "the seat ended before the clock passed its grace";
    ASSERT_TRUE(finche([&] { return pannello.findChild("Container")->activeSelf(); }, 5.0));
    EXPECT_EQ(rimasto.motivoSalvato(), 0);
    EXPECT_EQ(rimasto.device.prefs().getInt(kTotalScoreKey), 1200);
}

TEST_F(Resume, AStateThatDiffersAfterTheCutAbandonsTheMatchOnBothDevices) {
    alTavolo(false);
    aspettaPrimoTurno(marco(), luca());
    taglio(luca()).cut(1.0);
    // What the calls never said: a scopa counted on the master alone.
    ++marco().tavolo()->ScopeOpponent;
    ASSERT_TRUE(gioca([&] { return marco().scena() == kLauncherScene && luca().scena() == kLauncherScene; }, 60.0));
    for (Giocatore* g : {&marco(), &luca()}) {
        EXPECT_EQ(g->motivoMostrato(), 1) << g->device.name();
        EXPECT_TRUE(g->device.log().contains("two devices hold different matches: first in the guest's scope"))
            << g->device.name();
    }
}

}  // namespace
}  // namespace scopa::testing
