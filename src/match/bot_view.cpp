/*
 * Builds what one player may know from the full table state, and lists the cards that player
 * cannot place. viewOf picks each own and other list by side, copies the visible cards and reduces
 * the hidden ones to counts. unseen reads only the finished view, so a covered card that viewOf
 * merely counted turns up there beside the other hand and the deck.
 */
#include "match/bot_view.h"

#include <algorithm>

#include "rules/cards_manager.h"

namespace scopa {
namespace {

bool contains(const std::vector<CardId>& cards, CardId card) { return std::ranges::find(cards, card) != cards.end(); }

}  // namespace

std::vector<CardId> BotView::unseen() const {
    std::array<bool, kCarteNelMazzo + 1> seen{};
    for (const auto* cards : {&hand, &table, &ownPile, &otherPileSeen}) {
        for (const CardId card : *cards) {
            // An id that is no card could index outside the array.
            if (isCardId(card)) seen[static_cast<std::size_t>(card)] = true;
        }
    }
    std::vector<CardId> cards;
    for (CardId card = kPrimaCarta; card <= kUltimaCarta; ++card) {
        if (!seen[static_cast<std::size_t>(card)]) cards.push_back(card);
    }
    return cards;
}

BotView viewOf(const CardsManager& state, BotSide side, const std::array<FalsettaHistory, 2>& history,
               bool falsettaMode, std::optional<CardId> pendingCovered) {
    const bool local = side == BotSide::Local;
    const std::vector<CardId>& ownHand = local ? state.CarteMaster : state.CarteOpponent;
    const std::vector<CardId>& otherHand = local ? state.CarteOpponent : state.CarteMaster;
    const std::vector<CardId>& ownPile = local ? state.VinteCarteMaster : state.VinteCarteOpponent;
    const std::vector<CardId>& otherPile = local ? state.VinteCarteOpponent : state.VinteCarteMaster;
    // The other side's covered cards that were trusted stay face down.
    const std::vector<CardId>& otherCovered = local ? state.CoveredCardsOpponent : state.CoveredCardsMaster;

    BotView view;
    view.hand = ownHand;
    view.table = state.CarteTavolo;
    view.ownPile = ownPile;
    for (const CardId card : otherPile) {
        // An empty pendingCovered equals no card, so then only the trusted covered cards are held
        // back.
        if (contains(otherCovered, card) || pendingCovered == card) {
            ++view.otherPileHidden;
        } else {
            view.otherPileSeen.push_back(card);
        }
    }
    view.otherHandSize = static_cast<int>(otherHand.size());
    // Only the count of the deck is public (the table shows it); the cards
    // are whatever no list holds.
    const std::size_t held = state.CarteMaster.size() + state.CarteOpponent.size() + state.CarteTavolo.size() +
                             state.VinteCarteMaster.size() + state.VinteCarteOpponent.size();
    // Capped because the subtraction is unsigned: a held count above the deck size would wrap
    // round instead of giving 0. With 3 cards in each hand and 4 on the table, the deck counts 10
    // below full.
    view.deckSize = static_cast<int>(kCarteNelMazzo - std::min<std::size_t>(held, kCarteNelMazzo));
    view.scope = local ? std::array{state.ScopeMaster, state.ScopeOpponent}
                       : std::array{state.ScopeOpponent, state.ScopeMaster};
    view.bluff = local ? std::array{state.PuntiBluffMaster, state.PuntiBluffOpponent}
                       : std::array{state.PuntiBluffOpponent, state.PuntiBluffMaster};
    const int ownMark = local ? CardsManager::kPresaMaster : CardsManager::kPresaOpponent;
    view.lastCapturer = state.LastPresa == CardsManager::kNessunaPresa ? -1 : state.LastPresa == ownMark ? 0 : 1;
    view.sweepsWhenNobodyCaptured = local;
    view.falsettaMode = falsettaMode;
    // The history comes with the local player first, so the other side's view swaps it to keep its
    // own at [0].
    view.falsette = local ? history : std::array{history[1], history[0]};
    return view;
}

}  // namespace scopa
