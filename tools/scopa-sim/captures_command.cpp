/*
 * Lists the captures one played card may make on a given table. Both flags go through the same
 * list parser, so the played card gets the same range check as the table's, and the rules code
 * then does the search. Each capture found becomes one line, and an empty search becomes 'none'.
 */
#include <array>

#include "card_lists.h"
#include "combination_output.h"
#include "command.h"
#include "rules/capture_choice.h"

namespace scopa::sim {
namespace {

constexpr std::array kFlags = {
    FlagSpec{"--table", FlagKind::Value, Presence::Required},
    FlagSpec{"--card", FlagKind::Value, Presence::Required},
};

constexpr std::string_view kHelp =
    "usage: scopa-sim captures --table C,C,... --card C\n"
    "\n"
    "Prints the captures the played card may make, one per line with the\n"
    "capture values joined by '+': the single equal cards when the table has\n"
    "any, else the sums. Prints the single line 'none' when the card can\n"
    "only be laid on the table.\n"
    "\n"
    "  --table C,C,...  CardIds (1 to 40) on the table, in table order; \"\" for none\n"
    "  --card C         the CardId played\n";

int run(const Arguments& arguments, std::ostream& out) {
    const std::vector<CardId> table = parseCardList(arguments, "--table");
    const std::vector<CardId> played = parseCardList(arguments, "--card");
    // The card is read as a list, so '7,8' parses well and has to be refused here; the check also
    // makes front() below valid.
    if (played.size() != 1) throw UsageError("--card: give exactly one card");
    // A card just played cannot still be lying on the table.
    requireDisjoint({{"--table", table}, {"--card", played}});

    const std::vector<Combination> captures = CercaPossibiliCombinazioni(table, played.front());
    if (captures.empty()) out << "none\n";
    for (const Combination& combination : captures) writeCombination(out, combination);
    return 0;
}

}  // namespace

const Command& capturesCommand() {
    static constexpr Command kCommand{"captures", "the captures a played card may make on a table", kHelp, kFlags,
                                      run};
    return kCommand;
}

}  // namespace scopa::sim
