#include <string>
#include <vector>

#include "engine/ui/carousel.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite_renderer.h"
#include "rules/cards_manager.h"
#include "rules/move_log.h"
#include "table/container_mosse_manager.h"
#include "table/visualizza_elenco_carte.h"
#include "table_fixture.h"

namespace scopa::testing {
namespace {

struct CasoRiga {
    int tipo;
    bool mia;
    const char* attesa;
};

// The line of each kind of move, exactly as shown, trailing blanks included.
TEST(MoveHistoryLine, ReadsMossaThenWhoseThenTheKindsText) {
    const std::vector<CasoRiga> casi{
        {1, true, "Mossa Tua Tetativo Bluff su carte "},
        {2, false, "Mossa Avversaria Carte svelate e bluff individuato"},
        {3, true, "Mossa Tua Carte svelate ma non era un bluff"},
        {4, false, "Mossa Avversaria Carte Vinte "},
        {5, true, "Mossa Tua Carte Messe sul tavolo "},
        {6, false, "Mossa Avversaria Si è fidato delle carte"},
        {7, true, "Mossa Tua "},
        {99, false, "Mossa Avversaria "},
    };
    for (const CasoRiga& caso : casi) {
        ConstantMoves mossa;
        mossa.idMossa = static_cast<idMossa>(caso.tipo);
        mossa.IsMyMove = caso.mia;
        EXPECT_EQ(VisualizzaElencoCarte::Descrizione(mossa), caso.attesa) << caso.tipo;
    }
}

constexpr const char* kImmagine = "Immagine";
constexpr const char* kRiga = "Riga";

// A table state with the 40 cards built as a table scene builds them (a body
// whose first child holds the face picture), each face a picture named after
// its card, and the templates of a picture and of a row.
class MoveHistory : public TableFixture {
protected:
    MoveHistory() {
        tavolo = &device.createObject("CardsManager").addComponent<CardsManager>();
        for (int i = 0; i < kCarteNelMazzo; ++i) {
            engine::GameObject& carta = device.createObject("Card" + std::to_string(i + 1));
            engine::GameObject& corpo = device.createObject("Contenitore", &carta);
            device.createObject("Fronte", &corpo).addComponent<engine::SpriteRenderer>().sprite = faccia(i + 1);
            tavolo->Cards[static_cast<std::size_t>(i)] = &carta;
        }
        device.templates().add(kImmagine, [](engine::Device& d) -> engine::GameObject& {
            engine::GameObject& immagine = d.createObject(kImmagine);
            immagine.addComponent<engine::ui::Image>();
            return immagine;
        });
        device.templates().add(kRiga, [](engine::Device& d) -> engine::GameObject& {
            engine::GameObject& riga = d.createObject(kRiga);
            engine::GameObject& carte = d.createObject("Carte", &riga);
            auto& elenco = riga.addComponent<VisualizzaElencoCarte>();
            elenco.IsAllCards = false;
            elenco.Contenitore = &carte;
            elenco.PrefabImmagine = kImmagine;
            elenco.horizontal = &carte.addComponent<engine::ui::Carousel>();
            elenco.DescrizioneMossa = &d.createObject("DescrizioneMossa", &riga).addComponent<engine::Text>();
            return riga;
        });
        frames(1);
    }

    static engine::Picture faccia(CardId carta) { return engine::Picture::named("faccia " + std::to_string(carta)); }

    // The picture names under `contenitore`, in order.
    static std::vector<std::string> immagini(const engine::GameObject& contenitore) {
        std::vector<std::string> nomi;
        for (const engine::GameObject* immagine : contenitore.children()) {
            nomi.push_back(immagine->getComponent<engine::ui::Image>()->picture.name);
        }
        return nomi;
    }

    static std::vector<std::string> facce(const std::vector<CardId>& carte) {
        std::vector<std::string> nomi;
        for (const CardId c : carte) nomi.push_back(faccia(c).name);
        return nomi;
    }

    void registra(idMossa tipo, bool mia, std::vector<CardId> carte) {
        AggiungiMossa(device, tipo, mia, false, std::move(carte), MoveContext{true, 1});
    }

    CardsManager* tavolo = nullptr;
};

// Each row is built from its record at the moment the list is shown, and
// a second showing gives the same rows, not twice as many.
TEST_F(MoveHistory, TheListIsTheMoveLogAsItStandsEachTimeItIsShown) {
    registra(idMossa::MettiNelMazzo, false, {5, 15});
    registra(idMossa::MettiSulTavolo, true, {7});
    registra(idMossa::LastMove, true, {});
    engine::GameObject& pannello = device.createObject("Pannello");
    pannello.setActive(false);
    engine::GameObject& righe = device.createObject("Righe", &pannello);
    auto& storia = pannello.addComponent<ContainerMosseManager>();
    storia.Contenitore = &righe;
    storia.PrefabRiga = kRiga;

    for (int volta = 0; volta < 2; ++volta) {
        pannello.setActive(true);
        frames(1);
        const auto& log = constantVariables(device).ListaMosse;
        ASSERT_EQ(righe.children().size(), log.size()) << "showing " << volta;
        for (std::size_t i = 0; i < log.size(); ++i) {
            const engine::GameObject& riga = *righe.children()[i];
            EXPECT_EQ(riga.findChild("DescrizioneMossa")->getComponent<engine::Text>()->text,
                      VisualizzaElencoCarte::Descrizione(log[i]));
            EXPECT_EQ(immagini(*riga.findChild("Carte")), facce(log[i].ListaCarte)) << i;
        }
        pannello.setActive(false);
    }
    EXPECT_EQ(righe.children()[0]->findChild("DescrizioneMossa")->getComponent<engine::Text>()->text,
              "Mossa Avversaria Carte Vinte ");
    EXPECT_TRUE(righe.children()[2]->findChild("Carte")->children().empty()) << "the sweep took no card";

    // A move made while it was closed is there the next time.
    registra(idMossa::MettiSulTavolo, false, {9});
    pannello.setActive(true);
    frames(1);
    EXPECT_EQ(righe.children().size(), 4U);
}

// The captured cards of the side chosen, each picture copied from the face
// the card shows at that moment; the carousel takes them in 0.1 s later.
TEST_F(MoveHistory, TheCapturedCardsOfOneSideAreCopiedFromTheirFacesWhenShown) {
    tavolo->VinteCarteMaster = {3, 13, 23};
    tavolo->VinteCarteOpponent = {4};
    engine::GameObject& striscia = device.createObject("Striscia");
    striscia.setActive(false);
    engine::GameObject& carte = device.createObject("Carte", &striscia);
    auto& carosello = carte.addComponent<engine::ui::Carousel>();
    auto& elenco = striscia.addComponent<VisualizzaElencoCarte>();
    elenco.IsMain = true;
    elenco.Contenitore = &carte;
    elenco.PrefabImmagine = kImmagine;
    elenco.horizontal = &carosello;

    striscia.setActive(true);
    EXPECT_EQ(immagini(carte), facce({3, 13, 23}));
    // A face changed afterwards leaves the copy as it was.
    tavolo->Cards[2]->findChild("Contenitore")->findChild("Fronte")->getComponent<engine::SpriteRenderer>()->sprite =
        engine::Picture::named("nuova");
    EXPECT_EQ(immagini(carte).front(), faccia(3).name);

    carosello.goTo(2, false);
    seconds(VisualizzaElencoCarte::kAttesaJoin - 2 * kFrame);
    EXPECT_EQ(carosello.page(), 2);
    seconds(3 * kFrame);
    EXPECT_EQ(carosello.page(), 0) << "laid out again from the first page";

    striscia.setActive(false);
    elenco.IsMain = false;
    striscia.setActive(true);
    frames(1);
    EXPECT_EQ(immagini(carte), facce({4})) << "the opponent's, and no more";
}

}  // namespace
}  // namespace scopa::testing
