#pragma once

#include <vector>

#include "engine/random.h"
#include "rules/card_values.h"
#include "scoring/end_game_count.h"

namespace scopa::bench {

// A whole classic game played by a bare loop over the rules: shuffle, deal,
// capture search, piles, the end-of-game sweep and the count, with no device,
// object, clock or message. It is the yardstick for what the full match
// machinery costs on top of the rules themselves.
struct RulesOnlyGame {
    std::vector<CardId> pile[2];
    int scope[2] = {0, 0};
    int moves = 0;
    EndGameCount count;
};

RulesOnlyGame playRulesOnlyGame(engine::Random& random);

}  // namespace scopa::bench
