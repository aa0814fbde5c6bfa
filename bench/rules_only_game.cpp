/*
 * Plays one two-handed game from shuffle to count in a single loop. Cards move by value from the
 * deck to the hands and the table, then to the piles, and all random choices come from the
 * caller's generator, so its state decides the whole game.
 */
#include "rules_only_game.h"

#include <algorithm>
#include <numeric>

#include "rules/capture_choice.h"

namespace scopa::bench {

RulesOnlyGame playRulesOnlyGame(engine::Random& random) {
    std::vector<CardId> deck(kCarteNelMazzo);
    std::iota(deck.begin(), deck.end(), kPrimaCarta);
    // Each position swaps with one from itself to the end; the upper bound is exclusive.
    for (int i = 0; i < kCarteNelMazzo; ++i) std::swap(deck[i], deck[random.range(i, kCarteNelMazzo)]);

    RulesOnlyGame game;
    std::vector<CardId> hands[2], table;
    const auto draw = [&deck] {
        const CardId card = deck.back();
        deck.pop_back();
        return card;
    };
    const auto deal = [&] {
        for (auto& hand : hands)
            for (int i = 0; i < 3; ++i) hand.push_back(draw());
    };
    deal();
    for (int i = 0; i < 4; ++i) table.push_back(draw());

    int player = random.range(0, 2);
    int lastCapturer = -1;
    while (true) {
        if (hands[0].empty() && hands[1].empty()) {
            // A deal takes six cards, three per hand, so five or fewer cannot supply another.
            if (deck.size() <= 5) break;
            deal();
        }
        auto& hand = hands[player];
        // Any hand card; it takes the first capture on offer, if any.
        const std::size_t pick = static_cast<std::size_t>(random.range(0, static_cast<int>(hand.size())));
        const CardId played = hand[pick];
        hand.erase(hand.begin() + static_cast<std::ptrdiff_t>(pick));
        const auto options = CercaPossibiliCombinazioni(table, played);
        ++game.moves;
        if (options.empty()) {
            table.push_back(played);
        } else {
            const auto captured = tableCardsForCombination(table, options.front());
            game.pile[player].push_back(played);
            for (CardId card : captured) {
                // Cards are found by value, since positions shift with each erase.
                table.erase(std::find(table.begin(), table.end(), card));
                game.pile[player].push_back(card);
            }
            lastCapturer = player;
            // Clearing the table with the very last card scores no scopa. The played card has
            // already left the hand, so empty hands here mean the game is over.
            const bool lastPlay = hands[0].empty() && hands[1].empty() && deck.size() <= 5;
            if (table.empty() && !lastPlay) ++game.scope[player];
        }
        player = 1 - player;
    }
    // Leftover table cards go to whoever captured last, or to player 0 if nobody did.
    auto& sweepTo = game.pile[lastCapturer == 1 ? 1 : 0];
    sweepTo.insert(sweepTo.end(), table.begin(), table.end());

    EndGameInput input;
    input.VinteCarteMaster = game.pile[0];
    input.VinteCarteOpponent = game.pile[1];
    input.ScopeMaster = game.scope[0];
    input.ScopeOpponent = game.scope[1];
    game.count = countEndGame(input, TitleLanguage::Italian);
    return game;
}

}  // namespace scopa::bench
