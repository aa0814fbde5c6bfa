/*
 * Runs the shared table state: on start it publishes itself as the device's current table and asks
 * the art loader for pictures, which later calls write into the card objects' renderers. Other
 * calls update the hands, switch the exit and results panels, and turn arriving points into
 * counters. Scene objects not wired yet are skipped, so these calls also work on a partly built
 * table.
 */
#include "rules/cards_manager.h"

#include <algorithm>

#include "engine/ui/sprite_renderer.h"

namespace scopa {
namespace {

// Erases one occurrence at most, and an absent card leaves the list alone, so RemoveFromHands can
// try both hands without knowing the owner.
void removeFirst(std::vector<CardId>& cards, CardId card) {
    if (const auto found = std::ranges::find(cards, card); found != cards.end()) cards.erase(found);
}

void setActiveIfWired(const engine::Ref<engine::GameObject>& object, bool active) {
    if (engine::GameObject* target = object.get()) target->setActive(active);
}

engine::SpriteRenderer* holder(const engine::GameObject* node, std::size_t child) {
    if (!node || node->children().size() <= child) return nullptr;
    return node->children()[child]->getComponent<engine::SpriteRenderer>();
}

const engine::GameObject* graphicNode(const engine::Ref<engine::GameObject>& card) {
    const engine::GameObject* object = card.get();
    return object && !object->children().empty() ? object->children().front() : nullptr;
}

}  // namespace

// The instance is published before the skip check, so a table that skips its art setup can still
// be found.
void CardsManager::Start() {
    statics(device()).Instance = this;
    if (SkipInitAtStart) return;
    // The scene numbers the card objects as it builds them: this layer
    // cannot see their type.
    if (!Grafica) return;
    // The flag covers the back only: the faces load either way.
    if (HavetoInitCard) SpriteBack1 = Grafica->RitornaBackSpriteCarte();
    Grafica->CaricaEAssegnaCarte();
}

void CardsManager::RemoveFromHands(CardId CartaGiocata) {
    removeFirst(CarteMaster, CartaGiocata);
    removeFirst(CarteOpponent, CartaGiocata);
}

void CardsManager::StartGame() { setActiveIfWired(EndGamePanel, false); }

void CardsManager::EndGame() {
    if (gameEnded) return;
    // The body is hidden before the panel is activated, so the panel opens without showing
    // unfilled results.
    setActiveIfWired(EndGameContainer, false);
    setActiveIfWired(EndGamePanel, true);
    gameEnded = true;
}

void CardsManager::voidChiamatoUscita() {
    if (engine::GameObject* panel = ExitPanel.get()) panel->setActive(!panel->activeSelf());
}

void CardsManager::AssegnaSpriteFront(const engine::Picture& picture, int indiceFile) {
    if (indiceFile < 0 || indiceFile >= kCarteNelMazzo) return;
    if (engine::SpriteRenderer* face = holder(graphicNode(Cards[static_cast<std::size_t>(indiceFile)]), 0)) {
        face->sprite = picture;
    }
}

void CardsManager::AssegnaSpriteBack(const engine::Picture& picture) {
    for (const auto& card : Cards) {
        if (engine::SpriteRenderer* back = holder(graphicNode(card), 1)) back->sprite = picture;
    }
}

void CardsManager::AssegnaGraficaCarte() {
    for (std::size_t i = 0; i < Cards.size(); ++i) {
        const engine::GameObject* card = Cards[i].get();
        if (engine::SpriteRenderer* face = holder(card, 0)) face->sprite = SpriteDeck1[i];
        // Without a loaded back the renderer keeps the picture it has.
        if (engine::SpriteRenderer* back = holder(card, 1); back && SpriteBack1) back->sprite = *SpriteBack1;
    }
}

int CardsManager::AccreditaPunti(int points, bool toLocal, bool scopa) {
    // One call is one arrival whatever its points, and the count stops at 0.
    if (PuntiInArrivo > 0) --PuntiInArrivo;
    int& scope = toLocal ? ScopeMaster : ScopeOpponent;
    int& falsetta = toLocal ? PuntiBluffMaster : PuntiBluffOpponent;
    if (scopa) {
        ++scope;
    } else {
        falsetta += points;
    }
    // With 2 scope and 3 falsetta points, an arriving scopa gives 3 + 3 = 6.
    return scope + falsetta;
}

}  // namespace scopa
