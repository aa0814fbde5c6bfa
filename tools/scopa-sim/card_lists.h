#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

#include "arguments.h"
#include "rules/card_values.h"

namespace scopa::sim {

// A comma list of CardIds for `flag`; refuses numbers that name no card and
// a card listed twice.
std::vector<CardId> parseCardList(const Arguments& arguments, std::string_view flag);

struct NamedCards {
    std::string_view flag;
    const std::vector<CardId>& cards;
};

// A card lies in one place only: refuses a card found under two flags.
void requireDisjoint(std::initializer_list<NamedCards> groups);

}  // namespace scopa::sim
