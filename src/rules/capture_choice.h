#pragma once

#include <span>
#include <vector>

#include "rules/card_values.h"
#include "rules/combination.h"

namespace scopa {

// The captures the played card `car` may make on a table holding
// `carteTavolo` (in table order). A table card of the same value must be
// taken when there is one, so single-card captures, when any exist, are the
// only ones offered; otherwise every capture by sum is. Empty when the card
// can only be laid on the table, and for a number that names no card.
// Order as RitornaListePossibili.
std::vector<Combination> CercaPossibiliCombinazioni(std::span<const CardId> carteTavolo, CardId car);

// The table cards a combination of values takes: each value, in order, goes
// to the first table card of that capture value not already taken by this
// combination. A value no free table card has gives 0, the "no card" mark of
// capture lists.
std::vector<CardId> tableCardsForCombination(std::span<const CardId> carteTavolo, const Combination& valori);

}  // namespace scopa
