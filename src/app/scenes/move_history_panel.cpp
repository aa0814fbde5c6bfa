/*
 * Builds the window that lists a match's moves and both sides' captured cards, and the callback
 * that opens it. buildMoveHistoryPanel registers the row and card templates, then lays out a
 * hidden modal whose components refer to those templates by name. Each list or strip is a
 * carousel, and the page buttons and the page counter all work on the one that holds the moves.
 * openMoveHistory finds that carousel again through the object names Riquadro and ElencoMosse, so
 * a rename in the builder must be made there too.
 */
#include "app/scenes/move_history_panel.h"

#include <algorithm>
#include <string>

#include "app/scenes/ui_kit.h"
#include "engine/idle.h"
#include "engine/ui/carousel.h"
#include "table/container_mosse_manager.h"
#include "table/visualizza_elenco_carte.h"

namespace scopa {
namespace {

using namespace ui_kit;
using engine::TextAlign;

// Each name is used twice, to register a template and to tell a component which one to use.
constexpr const char* kPrefabRiga = "RigaMossa";
constexpr const char* kPrefabCarta = "CartaStoria";
constexpr int kRighePerPagina = 6;
constexpr engine::Vector2 kLatoRiga{1040, 56};
constexpr engine::Vector2 kLatoCarta{34, 51};
// The sizes depend on each other: a move's strip is 572 wide, so 13 slots get 44 each, enough for
// a card 34 wide set in by 4. A capture strip of 860 gives its 19 slots about 45 each.
constexpr int kCartePerRiga = 13;
constexpr int kCartePerPresa = 19;

// "Pagina 2 di 7" under a carousel, following its page and its length.
class IndicePagine : public engine::Component {
public:
    engine::Ref<engine::ui::Carousel> carosello;
    engine::Ref<engine::Text> testo;

    void Update() override {
        if (!carosello || !testo) return;
        // At least 1, so that an empty list never reads "di 0". The carousel counts pages from 0,
        // hence the + 1 below: page 1 of 7 reads "Pagina 2 di 7".
        const int pagine = std::max(1, carosello->pageCount());
        const std::string ora =
            "Pagina " + std::to_string(carosello->page() + 1) + " di " + std::to_string(pagine);
        // Written only when it differs, so a label that is already right is left untouched.
        if (testo->text != ora) testo->text = ora;
    }
    // It only changes what is drawn.
    double updateIdleUntil(double) const override { return engine::kNoWork; }
};

// Makes `oggetto` a carousel with `perPagina` items to a page, side by side for the card strips
// (Across) or one under another for the moves (Down).
engine::ui::Carousel& carosello(engine::GameObject& oggetto, int perPagina, engine::ui::Carousel::Slots slots) {
    // A clear backing, so that a drag anywhere on the strip moves it.
    oggetto.addComponent<engine::ui::Image>().color = {0.0f, 0.0f, 0.0f, 0.0f};
    auto& widget = oggetto.addComponent<engine::ui::Carousel>();
    widget.itemsPerPage = perPagina;
    widget.slots = slots;
    return widget;
}

// A strip of card pictures in `luogo`, a card to a slot, `perPagina` to a
// page, filled by the VisualizzaElencoCarte put on `riga`.
VisualizzaElencoCarte& striscia(engine::GameObject& riga, engine::GameObject& luogo, int perPagina) {
    // `riga` and `luogo` may be the same object, as in presa(). In a move's row they differ: the
    // component sits on the row, the cards in an area at its right.
    auto& elenco = riga.addComponent<VisualizzaElencoCarte>();
    elenco.horizontal = &carosello(luogo, perPagina, engine::ui::Carousel::Slots::Across);
    elenco.Contenitore = &luogo;
    elenco.PrefabImmagine = kPrefabCarta;
    return elenco;
}

// Has to run before the panel is first shown, since its components look for these templates by
// name.
void registraModelli(engine::Device& device) {
    device.templates().add(kPrefabCarta, [](engine::Device& d) -> engine::GameObject& {
        // Laid out in the first slot of its strip; the strip moves it to its own.
        engine::GameObject& carta = d.createObject(kPrefabCarta);
        carta.addComponent<engine::ui::RectTransform>().place({0.0f, 0.5f}, kLatoCarta, {4, 0}, {0.0f, 0.5f});
        auto& immagine = carta.addComponent<engine::ui::Image>();
        immagine.preserveAspect = true;
        // Cards let the pointer through, so a drag that starts on one still reaches the strip's
        // clear backing.
        immagine.raycastTarget = false;
        return carta;
    });
    device.templates().add(kPrefabRiga, [](engine::Device& d) -> engine::GameObject& {
        engine::GameObject& riga = d.createObject(kPrefabRiga);
        // The list's first slot, at its top.
        riga.addComponent<engine::ui::RectTransform>().place({0.5f, 1.0f}, kLatoRiga, {0, 0}, {0.5f, 1.0f});
        engine::Text& descrizione = label(d, "DescrizioneMossa", riga, "", 20.0f, colors::kLight, TextAlign::Left);
        rect(descrizione.gameObject()).place({0.0f, 0.5f}, {440, 50}, {12, 0}, {0.0f, 0.5f});
        engine::GameObject& carte = place(area(d, "Carte", riga), {1.0f, 0.5f}, {572, 54}, {-8, 0}, {1.0f, 0.5f});
        // Every row carries a carousel of its own, so a move with more than 13 cards pages within
        // its row.
        VisualizzaElencoCarte& elenco = striscia(riga, carte, kCartePerRiga);
        elenco.IsAllCards = false;
        elenco.DescrizioneMossa = &descrizione;
        return riga;
    });
}

// Adds one line of captured cards, with caption and strip both centred at height `y`, a fraction
// of the box. The caption ends at 28 + 230 = 258 and the strip runs from 262 to 1122, inside the
// box's 1140. `mia` is true for the player's own captures and false for the opponent's.
void presa(engine::Device& device, engine::GameObject& riquadro, const char* nome, const char* titolo, float y,
           bool mia) {
    place(label(device, std::string("Voce") + nome, riquadro, titolo, 20.0f, colors::kGold, TextAlign::Left)
              .gameObject(),
          {0.0f, y}, {230, 40}, {28, 0}, {0.0f, 0.5f});
    engine::GameObject& carte = place(area(device, nome, riquadro), {0.0f, y}, {860, 56}, {262, 0}, {0.0f, 0.5f});
    VisualizzaElencoCarte& elenco = striscia(carte, carte, kCartePerPresa);
    elenco.IsAllCards = true;
    elenco.IsMain = mia;
}

}  // namespace

engine::GameObject& buildMoveHistoryPanel(engine::Device& device, engine::GameObject& canvas) {
    registraModelli(device);
    engine::GameObject& pannello = modal(device, "StoriaMosse", canvas, {1140, 660});
    // Hidden before anything goes in, so that its parts build their rows
    // only when it is shown.
    pannello.setActive(false);
    engine::GameObject& riquadro = *pannello.findChild("Riquadro");
    place(label(device, "Titolo", riquadro, "Mosse della partita", 30.0f, colors::kLight, TextAlign::Center, true)
              .gameObject(),
          {0.5f, 0.94f}, {600, 44});
    presa(device, riquadro, "CarteMie", "Le tue prese", 0.84f, true);
    presa(device, riquadro, "CarteAvversario", "Prese dell'avversario", 0.74f, false);

    // The moves, oldest first, six to a page.
    engine::GameObject& elenco = place(area(device, "ElencoMosse", riquadro), {0.5f, 0.4f},
                                       {kLatoRiga.x, kLatoRiga.y * static_cast<float>(kRighePerPagina)});
    // The list is 6 * 56 = 336 high, so each of the six slots is exactly one row high.
    engine::ui::Carousel& pagine = carosello(elenco, kRighePerPagina, engine::ui::Carousel::Slots::Down);
    auto& mosse = riquadro.addComponent<ContainerMosseManager>();
    mosse.Contenitore = &elenco;
    mosse.PrefabRiga = kPrefabRiga;

    // Shared by both page buttons, the one for the next page included.
    const engine::Ref<engine::ui::Carousel> paginePrecedenti(&pagine);
    place(button(device, "PaginaPrecedente", riquadro, "<", callOn(paginePrecedenti, &engine::ui::Carousel::previous),
                 Style::Secondary, 24.0f)
              .gameObject(),
          {0.3f, 0.07f}, {70, 48});
    place(button(device, "PaginaSeguente", riquadro, ">", callOn(paginePrecedenti, &engine::ui::Carousel::next),
                 Style::Secondary, 24.0f)
              .gameObject(),
          {0.7f, 0.07f}, {70, 48});
    // Left empty here; IndicePagine writes the text in its Update.
    engine::Text& indice = label(device, "IndicePagine", riquadro, "", 20.0f, colors::kDim);
    place(indice.gameObject(), {0.5f, 0.07f}, {300, 40});
    auto& contatore = riquadro.addComponent<IndicePagine>();
    contatore.carosello = &pagine;
    contatore.testo = &indice;

    const engine::Ref<engine::GameObject> pannelloRef(&pannello);
    place(button(device, "ChiudiStoria", riquadro, "Chiudi",
                 [pannelloRef] {
                     if (pannelloRef) pannelloRef->setActive(false);
                 },
                 Style::Primary, 22.0f)
              .gameObject(),
          {0.9f, 0.07f}, {160, 48});
    return pannello;
}

// Returns a callback that can be kept longer than the panel: it holds a Ref and does nothing once
// the panel is gone.
std::function<void()> openMoveHistory(engine::GameObject& pannello) {
    const engine::Ref<engine::GameObject> pannelloRef(&pannello);
    return [pannelloRef] {
        if (!pannelloRef) return;
        // Shown afresh from the log as it stands, from its first page.
        pannelloRef->setActive(false);
        pannelloRef->setActive(true);
        // Looked up at each opening and after the panel is shown, when the rows are in place. If
        // either object or the carousel is missing, the panel still opens and only the return to
        // the first page is skipped.
        engine::GameObject* riquadro = pannelloRef->findChild("Riquadro");
        engine::GameObject* elenco = riquadro ? riquadro->findChild("ElencoMosse") : nullptr;
        if (auto* pagine = elenco ? elenco->getComponent<engine::ui::Carousel>() : nullptr) pagine->goTo(0, false);
    };
}

}  // namespace scopa
