// Whole classic games: the bare rules loop, the yardstick for the full match
// machinery that the simulator runs between two devices.
#include <benchmark/benchmark.h>

#include "engine/random.h"
#include "rules_only_game.h"

namespace {

void BM_RulesOnlyGame(benchmark::State& state) {
    engine::Random random(1);
    int moves = 0;
    for (auto _ : state) {
        auto game = scopa::bench::playRulesOnlyGame(random);
        moves += game.moves;
        benchmark::DoNotOptimize(game.count.puntiMaster);
    }
    state.counters["games_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                            benchmark::Counter::kIsRate);
    state.counters["moves_per_game"] = static_cast<double>(moves) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RulesOnlyGame);

}  // namespace
