#include <regex>

#include <gtest/gtest.h>

#include "online/auto_start_ia.h"
#include "online_fixture.h"
#include "rules/capture_choice.h"
#include "rules/match_setup.h"

namespace scopa::testing {
namespace {

class BotMatchTest : public OnlineTest {
protected:
    // A player who taps the first hand card and, when it asks for a choice,
    // the cards of its first capture.
    static void tocca(Giocatore& giocatore) {
        CardsManager* stato = giocatore.tavolo();
        auto controllori = giocatore.controllori();
        if (!stato || controllori.empty()) return;
        CustomScripts& cs = *controllori.front();
        if (cs.inAnimationDaiCarte || stato->CarteMaster.empty() || cs.statoGioco != StatoGioco::SceltaCarta) return;
        const CardId carta = stato->CarteMaster.front();
        cs.SelezionataCarta(carta);
        if (cs.statoGioco != StatoGioco::SceltaCarteTavolo) return;
        const auto combinazioni = CercaPossibiliCombinazioni(stato->CarteTavolo, carta);
        for (const CardId c : tableCardsForCombination(stato->CarteTavolo, combinazioni.front())) cs.SelezionataCarta(c);
    }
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
            tocca(solo);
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
                          !controllori.front()->inAnimationDaiCarte && solo.tavolo()->CarteTavolo.size() > 0;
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

}  // namespace
}  // namespace scopa::testing
