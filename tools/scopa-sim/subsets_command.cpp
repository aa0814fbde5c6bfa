/*
 * Checks a list of capture values and a target sum, then writes each subset that reaches the sum
 * as the search finds it. tableValues refuses a bad list before the search begins.
 * PerOgniSottoinsieme then calls back into run for each combination, and the callback's answer
 * decides whether the search goes on.
 */
#include <array>

#include "combination_output.h"
#include "command.h"
#include "rules/subset_search.h"

namespace scopa::sim {
namespace {

constexpr std::array kFlags = {
    FlagSpec{"--values", FlagKind::Value, Presence::Required},
    FlagSpec{"--sum", FlagKind::Value, Presence::Required},
};

// No table holds more cards than the deck, and a capture value runs from 1
// (the ace) to 10 (the king).
constexpr std::size_t kMostValues = 40;
constexpr int kLowestValue = 1;
constexpr int kHighestValue = 10;

constexpr std::string_view kHelp =
    "usage: scopa-sim subsets --values V,V,... --sum S\n"
    "\n"
    "Prints every subset of the values (table order) that adds up to S, one\n"
    "per line with its values joined by '+', in the game's order: ascending\n"
    "by the mask of the chosen positions, values from the last position to\n"
    "the first. Prints nothing when there is none. Each line is written as\n"
    "it is found, so a large answer can be read, or cut short, as it comes.\n"
    "\n"
    "  --values V,V,...  at most 40 capture values, each from 1 to 10, comma\n"
    "                    separated; \"\" for none\n"
    "  --sum S           the whole number to reach\n";

// Keeps the values in the order given, duplicates included, because the output order depends on
// their positions.
std::vector<int> tableValues(const Arguments& arguments) {
    std::vector<int> values = arguments.integerList("--values");
    // Exactly 40 values pass and 41 are refused. The limit also bounds the search, as 40 values
    // already have 2^40 subsets.
    if (values.size() > kMostValues) {
        throw UsageError("--values: at most 40 values (a table holds no more than the deck), got " +
                         std::to_string(values.size()));
    }
    for (const int value : values) {
        if (value < kLowestValue || value > kHighestValue) {
            throw UsageError("--values: " + std::to_string(value) + " is not a value from 1 to 10");
        }
    }
    return values;
}

int run(const Arguments& arguments, std::ostream& out) {
    const std::vector<int> values = tableValues(arguments);
    // The sum has no range check here: 40 values of at most 10 reach 400, so a larger sum simply
    // prints nothing.
    const int sum = parseInteger(arguments.text("--sum"), "--sum");
    // A reader that has gone away (a closed pipe) ends the search.
    PerOgniSottoinsieme(values, sum, [&out](const Combination& combination) {
        writeCombination(out, combination);
        return static_cast<bool>(out);
    });
    // The status is 0 even when no subset was found or the reader left early.
    return 0;
}

}  // namespace

const Command& subsetsCommand() {
    static constexpr Command kCommand{
        "subsets", "subsets of values adding up to a sum, in the game's order", kHelp, kFlags, run, Output::Streamed};
    return kCommand;
}

}  // namespace scopa::sim
