/*
 * Checks card lists from the command line before the rules code sees them. parseCardList checks
 * one list on its own, and requireDisjoint then compares lists that have already passed it.
 */
#include "card_lists.h"

#include <array>
#include <optional>
#include <string>

namespace scopa::sim {

std::vector<CardId> parseCardList(const Arguments& arguments, std::string_view flag) {
    std::vector<CardId> cards = arguments.integerList(flag);
    // Indexed by the CardId itself, 1 to 40, so slot 0 stays unused.
    std::array<bool, kCarteNelMazzo + 1> seen{};
    for (const CardId card : cards) {
        // The range check has to come before the lookup in seen, which a number such as 41 or -1
        // would index out of bounds.
        if (!isCardId(card)) {
            throw UsageError(std::string(flag) + ": " + std::to_string(card) + " is not a card (cards are 1 to 40)");
        }
        if (seen[static_cast<std::size_t>(card)]) {
            throw UsageError(std::string(flag) + ": card " + std::to_string(card) + " is given twice");
        }
        seen[static_cast<std::size_t>(card)] = true;
    }
    return cards;
}

void requireDisjoint(std::initializer_list<NamedCards> groups) {
    std::array<std::optional<std::string_view>, kCarteNelMazzo + 1> owner{};
    for (const NamedCards& group : groups) {
        for (const CardId card : group.cards) {
            // Nothing checks the range here, so the cards must come from parseCardList. With
            // --hand 3,5 and --table 5, slot 5 already holds "--hand" when the table's 5 arrives,
            // and the call throws.
            std::optional<std::string_view>& first = owner[static_cast<std::size_t>(card)];
            if (first && *first != group.flag) {
                throw UsageError("card " + std::to_string(card) + " is in both " + std::string(*first) + " and " +
                                 std::string(group.flag));
            }
            first = group.flag;
        }
    }
}

}  // namespace scopa::sim
