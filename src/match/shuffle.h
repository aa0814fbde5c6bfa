#pragma once

#include <vector>

#include "engine/random.h"
#include "rules/card_values.h"

namespace scopa {

// A freshly shuffled deck: 1 to 40, then each position from the first on is
// swapped with a position drawn uniformly from itself to the last, so every
// order is equally likely. The last element is dealt first.
std::vector<CardId> MescolaMazzo(engine::Random& random);
// Shuffles any cards the same way, in place.
void MescolaCarte(std::vector<CardId>& carte, engine::Random& random);

}  // namespace scopa
