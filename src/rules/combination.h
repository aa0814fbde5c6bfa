#pragma once

#include <vector>

namespace scopa {

// The capture values of the table cards a played card takes, listed from the
// card that arrived last on the table to the one that arrived first. Values,
// not cards: tableCardsForCombination turns one back into table cards.
using Combination = std::vector<int>;

}  // namespace scopa
