#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "rules/card_values.h"
#include "rules/combination.h"

namespace scopa {

// How the bot, and the forced move made for an idle player, weigh a capture.
// Only the taken table cards count, never the played card.
int HasSettebello(CardId carta);  // 100 for the seven of coins
int HasDenari(CardId carta);      // a coin is worth its own number
// 20 when the capture takes every card on the table.
int HasScopa(std::span<const CardId> combinazione, std::size_t carteSulTavolo);
int PunteggioOpzione(std::span<const CardId> combinazione, std::size_t carteSulTavolo);

// Turns value combinations into table cards for the bot's reckoning: each
// combination starts from a fresh copy of the table sorted by CardId, and
// each value takes the lowest card of that value still in the copy. (The
// player's own capture maps values in table order instead; the bot keeps
// its way so that its choices stay what they have always been.) A value no
// card has left gives 0.
std::vector<std::vector<CardId>> IAInTeoriaCalcolate(std::span<const CardId> carteTavolo,
                                                      const std::vector<Combination>& combinazioni);

// Every capture a hand can make, as three parallel lists: in hand order and,
// within one hand card, in the order of its combinations.
struct OpzioniPresa {
    std::vector<std::vector<CardId>> combinazioni;
    std::vector<int> punteggi;
    std::vector<CardId> carteMano;

    std::size_t size() const { return carteMano.size(); }
    bool empty() const { return carteMano.empty(); }
};

OpzioniPresa OpzioniDiPresa(std::span<const CardId> mano, std::span<const CardId> carteTavolo);

// The option with the highest score; among equals the last one wins. None
// when there is no option.
std::optional<std::size_t> MigliorOpzione(const OpzioniPresa& opzioni);

}  // namespace scopa
