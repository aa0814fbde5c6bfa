/*
 * Lists subsets by plain recursion from the last position down, every branch adding to one shared
 * result list.
 */
#include "rules/subset_search_reference.h"

namespace scopa::reference {

std::vector<Combination> printAllSubsets(std::span<const int> arr, int n, int sum) {
    std::vector<Combination> ListePossibili;
    printAllSubsetsRec(arr, n, {}, sum, ListePossibili);
    return ListePossibili;
}

void printAllSubsetsRec(std::span<const int> arr, int n, const std::vector<int>& v, int sum,
                        std::vector<Combination>& ListePossibili) {
    // Tested before n, so a sum completed by the very last value is still recorded.
    if (sum == 0) {
        ListePossibili.push_back(v);
        return;
    }
    if (n == 0) return;
    // Leaving out first fixes the order: 1, 2, 3 with sum 3 gives {2, 1}, then {3}.
    printAllSubsetsRec(arr, n - 1, v, sum, ListePossibili);
    std::vector<int> v1 = v;
    v1.push_back(arr[n - 1]);
    printAllSubsetsRec(arr, n - 1, v1, sum - arr[n - 1], ListePossibili);
}

}  // namespace scopa::reference
