/*
 * Fills a strip with card pictures along two paths: InizializzaMossa for the cards of one move,
 * and OnEnable through ValorizzaCarte for one side's captured cards. Both empty the strip first,
 * then let CreaListaCarte make one copy of the template per card and give it the face found on the
 * table's card object. Only the captured-cards path goes on to start DelayJoin, which sends the
 * carousel back to its first page.
 */
#include "table/visualizza_elenco_carte.h"

#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite_renderer.h"
#include "rules/cards_manager.h"
#include "table/card_properties.h"

namespace scopa {
namespace {

// The switch has no default, so a compiler can warn when a new kind is left out; a value with no
// case falls through to the empty text.
const char* testoDelTipo(idMossa tipo) {
    switch (tipo) {
        case idMossa::MostraCarte: return "Tetativo Bluff su carte ";
        case idMossa::ConfermaPositiva: return "Carte svelate e bluff individuato";
        case idMossa::ConfermaNegativa: return "Carte svelate ma non era un bluff";
        case idMossa::MettiNelMazzo: return "Carte Vinte ";
        case idMossa::MettiSulTavolo: return "Carte Messe sul tavolo ";
        case idMossa::AvversarioSiFida: return "Si è fidato delle carte";
        case idMossa::LastMove: break;
    }
    return "";
}

// The picture in the face holder of card object `carta`: the first child
// of its body.
const engine::Picture* facciaDi(engine::Device& device, CardId carta) {
    const CardsManager* tavolo = CardsManager::Instance(device);
    // Card ids count from 1 while Cards counts from 0, so card 1 is in slot 0. The id is checked
    // before it is used as an index.
    if (!tavolo || !isCardId(carta)) return nullptr;
    const engine::GameObject* oggetto = tavolo->Cards[static_cast<std::size_t>(carta - 1)].get();
    if (!oggetto || oggetto->children().empty()) return nullptr;
    const engine::GameObject* corpo = oggetto->children().front();
    // A Contenitore set on the card's properties takes precedence over the first child as the
    // body.
    if (const auto* proprieta = oggetto->getComponent<CardProperties>(); proprieta && proprieta->Contenitore) {
        corpo = proprieta->Contenitore.get();
    }
    if (corpo->children().empty()) return nullptr;
    const auto* faccia = corpo->children().front()->getComponent<engine::SpriteRenderer>();
    // Points into the live renderer, so the caller copies the picture at once instead of keeping
    // the pointer.
    return faccia ? &faccia->sprite : nullptr;
}

}  // namespace

// A local MettiNelMazzo move gives "Mossa Tua Carte Vinte ", trailing space included.
std::string VisualizzaElencoCarte::Descrizione(const ConstantMoves& mossa) {
    return std::string("Mossa ") + (mossa.IsMyMove ? "Tua " : "Avversaria ") + testoDelTipo(mossa.idMossa);
}

void VisualizzaElencoCarte::OnEnable() {
    if (IsAllCards) ValorizzaCarte();
}

void VisualizzaElencoCarte::InizializzaMossa(const ConstantMoves& mossa) {
    if (DescrizioneMossa) DescrizioneMossa->text = Descrizione(mossa);
    ClearImages();
    CreaListaCarte(mossa.ListaCarte);
}

void VisualizzaElencoCarte::ValorizzaCarte() {
    ClearImages();
    if (const CardsManager* tavolo = CardsManager::Instance(device())) {
        CreaListaCarte(IsMain ? tavolo->VinteCarteMaster : tavolo->VinteCarteOpponent);
    }
    StartCoroutine(DelayJoin());
}

void VisualizzaElencoCarte::CreaListaCarte(const std::vector<CardId>& carte) {
    if (!Contenitore) return;
    for (const CardId carta : carte) {
        engine::GameObject* copia = device().instantiate(PrefabImmagine);
        if (!copia) {
            device().log().warning("VisualizzaElencoCarte: no picture template \"" + PrefabImmagine + "\"");
            // Every card uses the same template, so the first failure ends the loop with one
            // warning instead of one per card.
            return;
        }
        copia->setParent(Contenitore.get(), false);
        // Copied now: a face still loading shows whatever the card held before.
        auto* immagine = copia->getComponent<engine::ui::Image>();
        // Without an image component or a face, the copy stays in the strip as the template made
        // it.
        if (const engine::Picture* faccia = facciaDi(device(), carta); immagine && faccia) immagine->picture = *faccia;
    }
}

void VisualizzaElencoCarte::ClearImages() {
    if (!Contenitore) return;
    // Out of the strip at once, destroyed at the end of the frame: pictures
    // made in the same frame are the only ones the carousel counts.
    const std::vector<engine::GameObject*> vecchie = Contenitore->children();
    // Walks a copy of the child list, because detaching a picture changes the container's own
    // list.
    for (engine::GameObject* immagine : vecchie) {
        immagine->setActive(false);
        immagine->setParent(nullptr);
        device().destroy(*immagine);
    }
}

engine::Coroutine VisualizzaElencoCarte::DelayJoin() {
    co_await engine::WaitSeconds{kAttesaJoin};
    if (horizontal) horizontal->goTo(0, false);
}

}  // namespace scopa
