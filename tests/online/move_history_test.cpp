#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite_renderer.h"
#include "online_fixture.h"
#include "rules/move_log.h"
#include "table/visualizza_elenco_carte.h"

namespace scopa::testing {
namespace {

class MoveHistoryTest : public OnlineTest {
protected:
    static void premi(engine::GameObject& bottone) { bottone.getComponent<engine::ui::Button>()->onClick.invoke(); }
};

// A whole game against the bot, then the history opened from the results
// panel: a row per record of the move log, in order, each with its line
// and the pictures of its cards as the card objects show them.
TEST_F(MoveHistoryTest, TheHistoryOfAGameIsItsMoveLog) {
    Giocatore& solo = aggiungi("ANNA");
    solo.chiediPartita(casuale(false));
    ASSERT_TRUE(finche([&] { return solo.scena() == kMatchTableScene; }, 10.0));
    ASSERT_TRUE(finche(
        [&] {
            solo.giocaPrimaCarta();
            const CardsManager* stato = solo.tavolo();
            return stato && stato->gameEnded && stato->EndGamePanel->activeSelf();
        },
        600.0));
    // Each card's face names the card, as a loaded deck would show it.
    CardsManager& tavolo = *solo.tavolo();
    for (int i = 0; i < kCarteNelMazzo; ++i) {
        engine::GameObject& corpo = *tavolo.Cards[static_cast<std::size_t>(i)]->findChild("Contenitore");
        corpo.children().front()->getComponent<engine::SpriteRenderer>()->sprite =
            engine::Picture::named("faccia " + std::to_string(i + 1));
    }

    engine::GameObject& apri = *tavolo.EndGamePanel->findChild("Container")->findChild("ApriStoriaMosse");
    engine::GameObject& canvas = *solo.device.world().find("Canvas");
    const engine::GameObject& elenco = *canvas.findChild("StoriaMosse")->findChild("Riquadro")->findChild("ElencoMosse");
    const auto& log = constantVariables(solo.device).ListaMosse;
    ASSERT_GT(log.size(), 18U);
    EXPECT_EQ(log.back().idMossa, idMossa::LastMove);
    for (int volta = 0; volta < 2; ++volta) {
        premi(apri);
        tick();
        ASSERT_EQ(elenco.children().size(), log.size()) << "showing " << volta;
        for (std::size_t i = 0; i < log.size(); ++i) {
            const engine::GameObject& riga = *elenco.children()[i];
            EXPECT_EQ(riga.findChild("DescrizioneMossa")->getComponent<engine::Text>()->text,
                      VisualizzaElencoCarte::Descrizione(log[i]))
                << i;
            const engine::GameObject& carte = *riga.findChild("Carte");
            ASSERT_EQ(carte.children().size(), log[i].ListaCarte.size()) << i;
            for (std::size_t k = 0; k < carte.children().size(); ++k) {
                EXPECT_EQ(carte.children()[k]->getComponent<engine::ui::Image>()->picture.name,
                          "faccia " + std::to_string(log[i].ListaCarte[k]))
                    << i << ", " << k;
            }
        }
        premi(*solo.device.world().find("ChiudiStoria"));
        tick();
    }
    // Opened from the table too: the same button there.
    EXPECT_NE(canvas.findChild("ApriStoriaMosse"), nullptr);
}

}  // namespace
}  // namespace scopa::testing
