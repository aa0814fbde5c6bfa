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

constexpr std::string_view kHelp =
    "usage: scopa-sim subsets --values V,V,... --sum S\n"
    "\n"
    "Prints every subset of the values (table order) that adds up to S, one\n"
    "per line with its values joined by '+', in the game's order: ascending\n"
    "by the mask of the chosen positions, values from the last position to\n"
    "the first. Prints nothing when there is none.\n"
    "\n"
    "  --values V,V,...  whole numbers, comma separated; \"\" for none\n"
    "  --sum S           the whole number to reach\n";

int run(const Arguments& arguments, std::ostream& out) {
    const std::vector<int> values = arguments.integerList("--values");
    const int sum = parseInteger(arguments.text("--sum"), "--sum");
    for (const Combination& combination : RitornaListePossibili(values, sum)) writeCombination(out, combination);
    return 0;
}

}  // namespace

const Command& subsetsCommand() {
    static constexpr Command kCommand{"subsets", "subsets of values adding up to a sum, in the game's order", kHelp,
                                      kFlags, run};
    return kCommand;
}

}  // namespace scopa::sim
