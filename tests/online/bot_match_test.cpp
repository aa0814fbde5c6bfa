#include <regex>

#include <gtest/gtest.h>

#include "net/faulty_link.h"
#include "engine/random.h"
#include "online/auto_start_ia.h"
#include "online/close_room_and_start_ia.h"
#include "rules/constant_variables.h"
#include "online_fixture.h"
#include "rules/match_setup.h"

namespace scopa::testing {
namespace {

class BotMatchTest : public OnlineTest {
protected:
    static bool risultati(Giocatore& giocatore) {
        const CardsManager* stato = giocatore.tavolo();
        return stato && stato->gameEnded && stato->EndGamePanel && stato->EndGamePanel->activeSelf();
    }
};

TEST_F(BotMatchTest, FiveSecondsAloneInARandomRoomBringTheBotAndAWholeGame) {
    Giocatore& solo = aggiungi("ANNA");
    solo.chiediPartita(casuale(false));
    ASSERT_TRUE(finche([&] { return solo.scena() == kWaitingTableScene; }));
    secondi(4.9);
    EXPECT_EQ(solo.scena(), kWaitingTableScene);
    EXPECT_TRUE(solo.client().roomIsOpen());
    ASSERT_TRUE(finche([&] { return solo.scena() == kMatchTableScene; }, 1.0));

    const MatchSetup& setup = solo.device.statics<MatchSetup>();
    EXPECT_TRUE(setup.IsFakeMatch);
    EXPECT_TRUE(std::regex_match(setup.PublicRandomPlayerName, std::regex("Player[0-9]{6}")))
        << setup.PublicRandomPlayerName;
    EXPECT_FALSE(solo.client().roomIsOpen());
    EXPECT_FALSE(solo.client().roomIsVisible());
    EXPECT_EQ(solo.client().roomPlayerCount(), 1);

    ASSERT_TRUE(finche(
        [&] {
            solo.giocaPrimaCarta();
            return risultati(solo);
        },
        600.0));
    const CardsManager* tavolo = solo.tavolo();
    EXPECT_EQ(tavolo->VinteCarteMaster.size() + tavolo->VinteCarteOpponent.size(), 40u);
    EXPECT_EQ(solo.motivoSalvato(), 0);

    // The bot accepts a rematch on the same table or refuses it, at random;
    // a refusal answers nothing more.
    const engine::Ref<CardsManager> stessoTavolo = solo.tavolo();
    solo.orologio()->AskRematch();
    const CardsManagerStatics& bot = CardsManager::statics(solo.device);
    ASSERT_TRUE(finche([&] { return bot.FakeIARejectMatch || !solo.tavolo()->gameEnded; }, 2.0));
    if (bot.FakeIARejectMatch) {
        solo.orologio()->AskRematch();
        secondi(2.0);
        EXPECT_TRUE(solo.tavolo()->gameEnded) << "one refusal per game";
    } else {
        ASSERT_TRUE(finche([&] { return solo.tavolo()->CarteMaster.size() == 3; }, 10.0));
        EXPECT_EQ(solo.tavolo(), stessoTavolo.get()) << "no scene reload";
    }
}

// A fresh profile draws its nickname from the device's generator; with a
// fixed seed a later run's bot draws the same name first. The bot must still
// be named apart from the player.
TEST_F(BotMatchTest, TheBotIsNeverNamedAsThePlayer) {
    constexpr std::uint64_t kSeme = 7;
    engine::Random stessoSeme(kSeme);
    const std::string nome = ConstantVariables::RandomPlayerName(stessoSeme);
    Giocatore& solo = aggiungi(nome);
    solo.chiediPartita(casuale(false));
    ASSERT_TRUE(finche([&] { return solo.scena() == kWaitingTableScene; }));
    solo.device.random().reseed(kSeme);
    StartIAMatch(solo.device);
    const std::string& bot = solo.device.statics<MatchSetup>().PublicRandomPlayerName;
    EXPECT_NE(bot, nome);
    EXPECT_TRUE(std::regex_match(bot, std::regex("Player[0-9]{6}"))) << bot;
}

// A falsetta waiting for its answer holds captures for 20 s. Leaving the
// table then must not hand that hold to the next game, in any mode.
TEST_F(BotMatchTest, TheNextGameStartsFromTheDefaultCaptureHoldAfterLeavingWhileAFalsettaWaits) {
    Giocatore& solo = aggiungi("ANNA");
    const auto alTavoloColBot = [&](bool falsetta) {
        solo.chiediPartita(casuale(falsetta));
        return finche([&] { return solo.scena() == kMatchTableScene; }, 10.0) &&
               finche([&] {
                   const auto controllori = solo.controllori();
                   return !controllori.empty() && controllori.front()->statoGioco == StatoGioco::SceltaCarta &&
                          !controllori.front()->ToccoInAttesa() && solo.tavolo()->CarteTavolo.size() > 0;
               },
                      60.0);
    };
    ASSERT_TRUE(alTavoloColBot(true));
    CustomScripts& cs = *solo.controllori().front();
    cs.GiocaCombinazione(solo.tavolo()->CarteMaster.front(), std::vector<CardId>{solo.tavolo()->CarteTavolo.front()},
                         true);
    tick(2);
    const float& attesaPila = CustomScripts::statics(solo.device).SecondiPrimaDiMettereLeCarteInWin;
    ASSERT_FLOAT_EQ(attesaPila, 20.0f) << "the falsetta waits for the bot's answer";

    solo.stanza()->LeaveRoom();
    ASSERT_TRUE(finche([&] { return solo.scena() == kLauncherScene && Launcher::Instance(solo.device); }, 2.0));
    ASSERT_TRUE(alTavoloColBot(false));
    EXPECT_FLOAT_EQ(attesaPila, 1.5f);
    EXPECT_FLOAT_EQ(solo.controllori().front()->SecondiPrimaDiNextTurnConCartePrese, 0.5f);
}

// The host decides on the bot after 5 s from its own view of the room, while
// its request to close the room is still on its way over a slow link; a
// player seated in that gap must be played against online, and the bot
// takes over only from a room the service has closed with the host alone.
// Later joiners find the room closed and open one of their own.
class JoinAsTheBotComesTest : public BotMatchTest, public ::testing::WithParamInterface<double> {};

TEST_P(JoinAsTheBotComesTest, TheBotNeverTakesTheSeatOfAPlayerWhoGotIn) {
    Giocatore& anna = aggiungi("ANNA");
    Giocatore& luca = aggiungi("LUCA");
    net::FaultyLink lento(hub, 3);
    lento.attach(anna.device);
    lento.setDelay(150, 150);
    anna.chiediPartita(casuale(false));
    ASSERT_TRUE(finche([&] { return anna.scena() == kWaitingTableScene; }));
    secondi(GetParam());
    luca.chiediPartita(casuale(false));
    secondi(15.0);

    ASSERT_EQ(anna.scena(), kMatchTableScene);
    if (anna.device.statics<MatchSetup>().IsFakeMatch) {
        EXPECT_GE(GetParam(), 5.0) << "not before the bot was due";
        EXPECT_EQ(anna.client().roomPlayerCount(), 1);
        // Luca waits in a room of his own, and in time gets a bot of his own.
        EXPECT_NE(luca.client().roomName(), anna.client().roomName());
    } else {
        EXPECT_FALSE(luca.device.statics<MatchSetup>().IsFakeMatch);
        EXPECT_EQ(luca.client().roomName(), anna.client().roomName());
        EXPECT_EQ(luca.scena(), kMatchTableScene);
        ASSERT_EQ(luca.tavolo()->CarteMaster.size() + luca.tavolo()->CarteOpponent.size(),
                  anna.tavolo()->CarteMaster.size() + anna.tavolo()->CarteOpponent.size());
        EXPECT_EQ(luca.tavolo()->CarteMaster, anna.tavolo()->CarteOpponent);
        EXPECT_EQ(luca.tavolo()->CarteOpponent, anna.tavolo()->CarteMaster);
    }
    EXPECT_EQ(anna.motivoSalvato() + luca.motivoSalvato(), 0);
}

INSTANTIATE_TEST_SUITE_P(JoinTimes, JoinAsTheBotComesTest,
                         ::testing::Values(4.8, 4.85, 4.9, 4.95, 5.0, 5.05, 5.1, 5.2, 5.4, 6.0),
                         [](const auto& caso) { return "After" + std::to_string(std::lround(caso.param * 100)) + "cs"; });

TEST_F(BotMatchTest, AFriendHostWaitsWithoutABot) {
    Giocatore& ospite = aggiungi("ANNA");
    ospite.chiediPartita(ospitante());
    ASSERT_TRUE(finche([&] { return ospite.scena() == kWaitingTableScene; }));
    secondi(12.0);
    EXPECT_EQ(ospite.scena(), kWaitingTableScene);
    EXPECT_FALSE(ospite.device.statics<MatchSetup>().IsFakeMatch);
    const AutoStartIA* attesa = ospite.device.world().findObjectOfType<AutoStartIA>();
    ASSERT_NE(attesa, nullptr);
    EXPECT_FALSE(attesa->chiamato);
}

// The opponent-disconnected panel's new-opponent action goes back to the
// launcher asking for another match, which starts by itself a second
// after the launcher opens, in the same mode.
TEST_F(BotMatchTest, ANewOpponentIsSoughtBySelfOneSecondAfterTheLauncherOpens) {
    Giocatore& solo = aggiungi("ANNA");
    solo.chiediPartita(casuale(true));
    ASSERT_TRUE(finche([&] { return solo.scena() == kMatchTableScene; }));
    solo.stanza()->PrepareAutoRiavvia();
    ASSERT_TRUE(finche([&] { return solo.scena() == kLauncherScene; }));
    tick(2);
    EXPECT_EQ(solo.device.prefs().getInt("AutoRestart", -1), 0);
    EXPECT_FALSE(solo.client().isConnected()) << "nothing before the second has passed";
    ASSERT_TRUE(finche([&] { return solo.scena() == kWaitingTableScene; }, 3.0));
    EXPECT_TRUE(solo.device.statics<MatchSetup>().IsScopaFalsetta);
}

}  // namespace
}  // namespace scopa::testing
