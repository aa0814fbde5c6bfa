/*
 * Writes a combination as text, with a separator that starts empty so no '+' leads or trails.
 */
#include "combination_output.h"

namespace scopa::sim {

void writeCombination(std::ostream& out, const Combination& combination) {
    const char* separator = "";
    for (const int value : combination) {
        out << separator << value;
        separator = "+";
    }
    out << '\n';
}

}  // namespace scopa::sim
