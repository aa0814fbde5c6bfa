#pragma once

#include <span>
#include <vector>

#include "rules/combination.h"

namespace scopa::reference {

// The original, unpruned recursion over table values, kept word for word as
// the yardstick for RitornaListePossibili: tests compare the two on random
// tables and the benchmark measures the gap. Its work doubles with every
// table card and it copies the partial combination on every branch that
// takes a value, so the game itself never calls it.

// Every subset of the first n values of arr adding up to sum.
std::vector<Combination> printAllSubsets(std::span<const int> arr, int n, int sum);

// One step: record v when nothing is missing, stop when no value is left,
// else explore without and then with the value at position n - 1.
void printAllSubsetsRec(std::span<const int> arr, int n, const std::vector<int>& v, int sum,
                        std::vector<Combination>& ListePossibili);

}  // namespace scopa::reference
