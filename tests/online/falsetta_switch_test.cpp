#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "match/comandi_falsetta.h"
#include "online_fixture.h"
#include "table/ui_manager.h"

namespace scopa::testing {
namespace {

class FalsettaSwitchTest : public OnlineTest {};

// At the falsetta table the switch says, step by step, what the player does
// next: arm it, tap the card to lay covered, choose the claimed cards, lay
// the falsetta or drop it.
TEST_F(FalsettaSwitchTest, ItsCaptionMovesOnWithEveryStepOfTheFalsetta) {
    Giocatore& marco = aggiungi("Marco");
    Giocatore& luca = aggiungi("Luca");
    portaAlTavolo(marco, casuale(true), luca, casuale(true));
    aspettaPrimoTurno(marco, luca);
    Giocatore& diTurno = marco.orologio()->IsMyTurnToCunt == OrologioAttivo::Mio ? marco : luca;
    engine::GameObject& interruttore = *UIManager::Instance(diTurno.device)->ButtonBluffa;
    ASSERT_TRUE(interruttore.activeSelf());
    const engine::Text& didascalia = *interruttore.getComponentInChildren<engine::Text>(true);
    const auto dice = [&] {
        tick();
        return didascalia.text;
    };
    EXPECT_EQ(dice(), "Falsetta");

    ComandiFalsetta::Instance(diTurno.device)->SwithchFalsetta();
    EXPECT_EQ(dice(), "Falsetta: scegli la carta");

    CustomScripts& partita = *diTurno.controllori().front();
    const CardsManager& stato = *diTurno.tavolo();
    ASSERT_GE(stato.CarteTavolo.size(), 2U);
    partita.SelezionataCarta(stato.CarteMaster.front());
    EXPECT_EQ(dice(), "Falsetta: scegli le carte da dichiarare");

    partita.SelezionataCarta(stato.CarteTavolo.front());
    EXPECT_EQ(dice(), "Falsetta: calala o annulla");

    ComandiFalsetta::Instance(diTurno.device)->ConfirmBluff(false);
    EXPECT_EQ(dice(), "Falsetta");
}

}  // namespace
}  // namespace scopa::testing
