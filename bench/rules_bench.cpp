// The full recursion against the pruned search on random tables. Both run
// the same tables and played values, so the ratio of their times is the
// speed-up; the "combinations" counter shows what the pruned search's cost
// follows.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "rules/subset_search.h"
#include "rules/subset_search_reference.h"

namespace {

// Four fixed tables per size, values 1 to 10 as capture values are. Few,
// because the full recursion takes seconds per search at 24 cards.
std::vector<std::vector<int>> tablesOf(int size) {
    std::mt19937 generator(static_cast<unsigned>(size) * 7919U);
    std::uniform_int_distribution<int> value(1, 10);
    std::vector<std::vector<int>> tables(4, std::vector<int>(static_cast<std::size_t>(size)));
    for (auto& table : tables) {
        for (int& v : table) v = value(generator);
    }
    return tables;
}

// Every played value from 1 to 10 on every table of the set. The results of
// the last pass are kept so that the reference run can check them against
// the pruned search: the speed-up only counts if the output is the same.
template <class Search>
std::vector<std::vector<scopa::Combination>> searchEveryPlayedValue(benchmark::State& state,
                                                                    const std::vector<std::vector<int>>& tables,
                                                                    Search search) {
    std::vector<std::vector<scopa::Combination>> results(tables.size() * 10);
    for (auto _ : state) {
        std::size_t slot = 0;
        for (const auto& table : tables) {
            for (int carta = 1; carta <= 10; ++carta) results[slot++] = search(table, carta);
        }
        benchmark::ClobberMemory();
    }
    std::size_t found = 0;
    for (const auto& result : results) found += result.size();
    state.counters["combinations"] = static_cast<double>(found);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(results.size()));
    return results;
}

void BM_ReferenceRecursion(benchmark::State& state) {
    const std::vector<std::vector<int>> tables = tablesOf(static_cast<int>(state.range(0)));
    const auto expected = searchEveryPlayedValue(state, tables, [](const std::vector<int>& table, int carta) {
        return scopa::reference::printAllSubsets(table, static_cast<int>(table.size()), carta);
    });
    std::size_t slot = 0;
    for (const auto& table : tables) {
        for (int carta = 1; carta <= 10; ++carta) {
            if (scopa::RitornaListePossibili(table, carta) != expected[slot++]) {
                state.SkipWithError("the pruned search differs from the reference");
                return;
            }
        }
    }
}

void BM_PrunedSearch(benchmark::State& state) {
    const std::vector<std::vector<int>> tables = tablesOf(static_cast<int>(state.range(0)));
    searchEveryPlayedValue(state, tables,
                           [](const std::vector<int>& table, int carta) { return scopa::RitornaListePossibili(table, carta); });
}

BENCHMARK(BM_ReferenceRecursion)->Arg(4)->Arg(10)->Arg(16)->Arg(20)->Arg(24)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrunedSearch)->Arg(4)->Arg(10)->Arg(16)->Arg(20)->Arg(24)->Unit(benchmark::kMicrosecond);

}  // namespace
