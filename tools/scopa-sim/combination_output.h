#pragma once

#include <ostream>

#include "rules/combination.h"

namespace scopa::sim {

// One combination per line, its values joined by '+'.
void writeCombination(std::ostream& out, const Combination& combination);

}  // namespace scopa::sim
