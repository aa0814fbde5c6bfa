#include "play/parallel_runs.h"

#include <algorithm>
#include <exception>
#include <iostream>
#include <mutex>
#include <optional>
#include <thread>

#include "play/clock_check.h"

namespace scopa::sim {
namespace {

struct RunnerResult {
    std::vector<std::pair<int, PlayedGame>> games;
    int errorLines = 0;
    double virtualSeconds = 0.0;
    std::vector<double> echoMs;
};

RunnerResult runOne(RunnerOptions options, int first, int games, int stride) {
    RunnerResult result;
    MatchRunner runner(options);
    std::optional<ClockCheck> check;
    if (options.clock == ClockMode::Checked) check.emplace(options);
    for (int index = first; index < games; index += stride) {
        const int forcedBefore = runner.forcedMoves();
        PlayedGame game{check ? check->playGame(runner) : runner.playGame(), 0};
        game.forcedMoves = runner.forcedMoves() - forcedBefore;
        result.games.emplace_back(index, std::move(game));
    }
    result.errorLines = runner.errorLines();
    if (check) {
        for (const std::string& fault : check->faults()) std::cerr << fault + '\n';
        result.errorLines += static_cast<int>(check->faults().size());
    }
    result.virtualSeconds = runner.virtualSeconds();
    result.echoMs = runner.echoSamplesMs();
    return result;
}

}  // namespace

RunTotals playGames(const RunnerOptions& options, int games, int concurrency) {
    concurrency = std::max(1, std::min(concurrency, games));
    std::mutex meetings;
    std::vector<RunnerResult> results(static_cast<std::size_t>(concurrency));
    std::vector<std::exception_ptr> failures(static_cast<std::size_t>(concurrency));
    {
        std::vector<std::jthread> threads;
        for (int r = 0; r < concurrency; ++r) {
            RunnerOptions own = options;
            own.seed = options.seed + static_cast<std::uint64_t>(r) * 7919;
            own.runnerIndex = r;
            own.meetingLock = &meetings;
            threads.emplace_back([&, own, r] {
                try {
                    results[static_cast<std::size_t>(r)] = runOne(own, r, games, concurrency);
                } catch (...) {
                    failures[static_cast<std::size_t>(r)] = std::current_exception();
                }
            });
        }
    }
    for (const auto& failure : failures) {
        if (failure) std::rethrow_exception(failure);
    }

    RunTotals totals;
    totals.games.resize(static_cast<std::size_t>(games));
    for (RunnerResult& result : results) {
        for (auto& [index, game] : result.games) totals.games[static_cast<std::size_t>(index)] = std::move(game);
        totals.errorLines += result.errorLines;
        totals.virtualSeconds += result.virtualSeconds;
        totals.echoMs.insert(totals.echoMs.end(), result.echoMs.begin(), result.echoMs.end());
    }
    return totals;
}

}  // namespace scopa::sim
