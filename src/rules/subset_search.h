#pragma once

#include <functional>
#include <span>
#include <vector>

#include "rules/combination.h"

namespace scopa {

// Every subset of `mazzo` (table values in table order) whose values add up
// to `carta`, in the order the game has always listed them: ascending by the
// bit mask of the chosen table positions, position p weighing 2^p, each
// combination's values written from its highest position down. A subset is
// complete the moment its sum is reached, so values of 0 below that point are
// never appended; equal values from different positions give separate
// combinations.
//
// The result is identical to reference::printAllSubsets, but branches that
// cannot reach the sum are never entered. For positive values adding up to
// no more than 16384 (every table the game can hold, whatever the sum asked
// for) that test is exact, so the cost follows the number of combinations
// found instead of doubling with every table card; zeros, negatives and
// larger values fall back to a bounds test that is still correct, only
// weaker.
std::vector<Combination> RitornaListePossibili(std::span<const int> mazzo, int carta);

// Returns false to stop the search.
using SubsetVisitor = std::function<bool(const Combination&)>;

// The same combinations in the same order, each handed to `visita` as it is
// found (the reference is valid during the call only), for callers that
// cannot hold them all or want only the first few.
void PerOgniSottoinsieme(std::span<const int> mazzo, int carta, const SubsetVisitor& visita);

// Keeps the latest search result for callers that read it after searching.
// One per device (device.statics<GFG>()), so two devices in one process never
// see each other's searches.
struct GFG {
    std::vector<Combination> ListePossibili;

    // Replaces ListePossibili with a new search; the reference stays valid
    // only until the next search on this holder.
    const std::vector<Combination>& RitornaListePossibili(std::span<const int> mazzo, int carta) {
        ListePossibili = scopa::RitornaListePossibili(mazzo, carta);
        return ListePossibili;
    }
};

}  // namespace scopa
