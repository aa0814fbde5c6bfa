/*
 * Brings two players to a match table, ends the session for one of them in different ways, and
 * checks where each player lands. The exits are a chosen departure, a lost link, a match error and
 * a request to quit. Most tests then read three things: the scene reached, the reason the launcher
 * has shown, and the values left in the device's prefs. The players must be seated by
 * portaAlTavolo before an exit is taken through stanza(); the last test skips that step on
 * purpose. Time moves only through the fixture's tick, secondi and finche, so each wait states how
 * soon an effect is due.
 */
#include "net/faulty_link.h"
#include "online_fixture.h"
#include "scoring/running_total.h"

namespace scopa::testing {
namespace {

using LeavingTest = OnlineTest;

// One row of the award test. Both rows start from a stored total of 1000, so 1200 means an award
// of 200 and 1000 means none; only the stored name differs.
struct Premio {
    const char* nome;
    const char* nomeUtente;  // the stored player name; empty when never logged in
    int totaleAtteso;
};

class OpponentLeavesTest : public OnlineTest, public ::testing::WithParamInterface<Premio> {};

// The departure shows in two stages. The panel comes up first, with its Container hidden and the
// total untouched; the Container and the award follow within the next 0.2 s.
TEST_P(OpponentLeavesTest, TheRemainingPlayerKeepsTheTableWithThePanelAndTheAward) {
    Giocatore& marco = aggiungi("Marco");
    Giocatore& luca = aggiungi("Luca");
    marco.device.prefs().setInt(kTotalScoreKey, 1000);
    marco.device.prefs().setString(kNomeUtenteKey, GetParam().nomeUtente);
    portaAlTavolo(marco, casuale(false), luca, casuale(false));
    aspettaPrimoTurno(marco, luca);

    luca.stanza()->LeaveRoom();
    ASSERT_TRUE(finche([&] { return marco.stanza()->PannelloAvversarioDisconnesso->activeSelf(); }, 1.0));
    EXPECT_EQ(marco.scena(), kMatchTableScene);
    EXPECT_TRUE(marco.client().isMasterClient());
    // The room must be both closed and hidden, so that nobody looking for a game is seated at a
    // table whose match is over.
    EXPECT_FALSE(marco.client().roomIsOpen());
    EXPECT_FALSE(marco.client().roomIsVisible());
    EXPECT_FALSE(marco.orologio()->ChechIfInGame());
    const engine::GameObject& contenuto = *marco.stanza()->PannelloAvversarioDisconnesso->findChild("Container");
    EXPECT_FALSE(contenuto.activeSelf());
    EXPECT_EQ(marco.device.prefs().getInt(kTotalScoreKey), 1000);

    secondi(0.2);
    EXPECT_TRUE(contenuto.activeSelf());
    EXPECT_EQ(marco.device.prefs().getInt(kTotalScoreKey), GetParam().totaleAtteso);
    // A second award would bring the total to 1400, so the wait runs well past the first one
    // before the total is read again.
    secondi(2.0);
    EXPECT_EQ(marco.device.prefs().getInt(kTotalScoreKey), GetParam().totaleAtteso) << "awarded once";
    EXPECT_EQ(luca.scena(), kLauncherScene);
    EXPECT_EQ(luca.motivoMostrato(), 0);
}

INSTANTIATE_TEST_SUITE_P(Names, OpponentLeavesTest,
                         ::testing::Values(Premio{"WithAPlayerName", "marco.rossi", 1200},
                                           Premio{"WithoutAPlayerName", "", 1000}),
                         [](const auto& caso) { return std::string(caso.param.nome); });

TEST_F(LeavingTest, LeavingOverALinkThatNeverAnswersReachesTheLauncherWithoutAReason) {
    Giocatore& marco = aggiungi("Marco");
    Giocatore& luca = aggiungi("Luca");
    // The link is attached before the players are seated, so Luca is already playing over it when
    // its delay is raised.
    net::FaultyLink collegamento(hub);
    collegamento.attach(luca.device);
    portaAlTavolo(marco, casuale(false), luca, casuale(false));
    // From now on nothing Luca sends reaches the service within the test.
    collegamento.setDelay(600'000, 600'000);

    luca.stanza()->LeaveRoom();
    // No answer can arrive, so only the wait's own time limit can bring Luca to the launcher. The
    // extra frame lets the one in which the limit expires run.
    secondi(GameManager::kSecondiAttesaDisconnessione + kFrame, {&marco});
    EXPECT_EQ(luca.scena(), kLauncherScene);
    EXPECT_FALSE(luca.client().isConnected());
    EXPECT_EQ(luca.motivoMostrato(), 0);
}

// Once the results are up and no rematch is asked for, there is no match
// left to come back to: a lost link ends the session as it always did.
TEST_F(LeavingTest, AnUnexpectedDisconnectionAtTheResultsStoresReasonOneAndGoesBackToTheLauncher) {
    Giocatore& marco = aggiungi("Marco");
    Giocatore& luca = aggiungi("Luca");
    net::FaultyLink collegamento(hub);
    collegamento.attach(luca.device);
    portaAlTavolo(marco, casuale(false), luca, casuale(false));
    // Raising the panel by hand puts Luca at the results without playing a whole match.
    luca.tavolo()->EndGamePanel->setActive(true);

    collegamento.drop();
    tick(2);
    EXPECT_EQ(luca.scena(), kLauncherScene);
    // The reason passes through storage: it is saved on the way out, then shown and cleared by the
    // launcher. After two ticks it reads 1 as shown and 0 as saved.
    EXPECT_EQ(luca.motivoMostrato(), 1);
    EXPECT_EQ(luca.motivoSalvato(), 0) << "shown once";
    // The seat is kept for its time-to-live: the master hears of the
    // departure only then, and keeps the table.
    EXPECT_EQ(marco.scena(), kMatchTableScene);
}

// One way out of the table. The lambdas in the rows capture nothing, which is what lets them
// convert to the plain function pointer esci.
struct Uscita {
    const char* nome;
    void (*esci)(GameManager&);
    int motivo;
    int autoRestart;
};

class ExitTest : public OnlineTest, public ::testing::WithParamInterface<Uscita> {};

// The prefs are read after the launcher has opened, so autoRestart is what remains once the
// launcher has used it, not what the exit wrote.
TEST_P(ExitTest, StoresItsOwnReasonAndReachesTheLauncher) {
    Giocatore& marco = aggiungi("Marco");
    Giocatore& luca = aggiungi("Luca");
    portaAlTavolo(marco, casuale(false), luca, casuale(false));
    GetParam().esci(*luca.stanza());
    tick(2);
    EXPECT_EQ(luca.scena(), kLauncherScene);
    EXPECT_EQ(luca.motivoMostrato(), GetParam().motivo);
    EXPECT_EQ(luca.device.prefs().getInt(kAutoRestartKey), GetParam().autoRestart);
}

INSTANTIATE_TEST_SUITE_P(
    Exits, ExitTest,
    ::testing::Values(Uscita{"Leave", [](GameManager& g) { g.LeaveRoom(); }, 0, 0},
                      Uscita{"MatchError", [](GameManager& g) { g.DisconnessoPerNonRitorno(); }, 1, 0},
                      // The launcher reads AutoRestart and clears it as it opens, starting
                      // the new match (BotMatchTest.ANewOpponentIsSoughtBySelf...).
                      Uscita{"NewOpponent", [](GameManager& g) { g.PrepareAutoRiavvia(); }, 0, 0},
                      // A failure while leaving must not turn a chosen exit into a lost connection.
                      Uscita{"LeaveThenAnError",
                             [](GameManager& g) {
                                 // The order matters: the error alone gives reason 1, as the
                                 // MatchError row shows, but after LeaveRoom the reason must stay
                                 // 0.
                                 g.LeaveRoom();
                                 g.DisconnessoPerNonRitorno();
                             },
                             0, 0}),
    [](const auto& caso) { return std::string(caso.param.nome); });

TEST_F(LeavingTest, QuitApplicationAsksTheSystemToEndTheApplication) {
    Giocatore& marco = aggiungi("Marco");
    Giocatore& luca = aggiungi("Luca");
    portaAlTavolo(marco, casuale(false), luca, casuale(false));
    int uscite = 0;
    // The callback counts the requests, so a single call to QuitApplication must give exactly one,
    // and Luca's device must record none.
    marco.device.facts().onQuit = [&uscite] { ++uscite; };
    marco.stanza()->QuitApplication();
    EXPECT_TRUE(marco.device.facts().quitRequested());
    EXPECT_EQ(uscite, 1);
    EXPECT_FALSE(luca.device.facts().quitRequested());
}

// Loading the scene directly leaves the player with no connection and no room. The table must give
// way to the launcher within three ticks and create no controller.
TEST_F(LeavingTest, ATableSceneOpenedWithoutAConnectionGoesBackToTheLauncher) {
    Giocatore& marco = aggiungi("Marco");
    marco.device.scenes().load(kMatchTableScene);
    tick(3);
    EXPECT_EQ(marco.scena(), kLauncherScene);
    EXPECT_TRUE(marco.controllori().empty());
}

}  // namespace
}  // namespace scopa::testing
