#include "rules/cards_manager.h"

#include <algorithm>

namespace scopa {
namespace {

void removeFirst(std::vector<CardId>& cards, CardId card) {
    if (const auto found = std::ranges::find(cards, card); found != cards.end()) cards.erase(found);
}

void setActiveIfWired(const engine::Ref<engine::GameObject>& object, bool active) {
    if (engine::GameObject* target = object.get()) target->setActive(active);
}

}  // namespace

void CardsManager::Start() { statics(device()).Instance = this; }

void CardsManager::RemoveFromHands(CardId CartaGiocata) {
    removeFirst(CarteMaster, CartaGiocata);
    removeFirst(CarteOpponent, CartaGiocata);
}

void CardsManager::StartGame() { setActiveIfWired(EndGamePanel, false); }

void CardsManager::EndGame() {
    if (gameEnded) return;
    setActiveIfWired(EndGameContainer, false);
    setActiveIfWired(EndGamePanel, true);
    gameEnded = true;
}

void CardsManager::voidChiamatoUscita() {
    if (engine::GameObject* panel = ExitPanel.get()) panel->setActive(!panel->activeSelf());
}

}  // namespace scopa
