// Whole classic games: the bare rules loop, the yardstick for the full match
// machinery that the simulator runs between two devices.
#include <benchmark/benchmark.h>

#include "engine/random.h"
#include "play/match_runner.h"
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

// The same games through everything the simulator runs: two devices, their
// scenes and objects, the room service, the turn clocks and the random
// players' taps, on a virtual clock that steps from one due frame to the
// next; the argument 1 runs every frame instead (the same games).
void BM_OnlineGameBetweenTwoDevices(benchmark::State& state) {
    scopa::sim::RunnerOptions options;
    options.idleChance = 0.0;
    options.pairing = scopa::sim::Pairing::Random;
    options.clock = state.range(0) == 0 ? scopa::sim::ClockMode::SkipIdleFrames : scopa::sim::ClockMode::EveryFrame;
    scopa::sim::MatchRunner runner(options);
    int finished = 0;
    int number = 0;
    for (auto _ : state) {
        if (runner.playGame(++number).record) ++finished;
    }
    state.counters["games_per_second"] = benchmark::Counter(static_cast<double>(finished),
                                                            benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OnlineGameBetweenTwoDevices)->Arg(0)->Arg(1)->ArgName("every_frame")->Unit(benchmark::kMillisecond);

}  // namespace
