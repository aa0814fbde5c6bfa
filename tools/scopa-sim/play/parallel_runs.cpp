/*
 * Plays a numbered range of games on several threads, cut into sessions of consecutive games that
 * each get a runner of their own. Workers take the next session from a shared counter until none
 * is left, and each session's results go into its own slot. Once the threads have joined, the
 * slots are merged in session order, so games come out by number whichever thread played them.
 */
#include "play/parallel_runs.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <iostream>
#include <mutex>
#include <optional>
#include <thread>

#include "play/clock_check.h"

namespace scopa::sim {
namespace {

struct SessionResult {
    std::vector<PlayedGame> games;
    int errorLines = 0;
    double virtualSeconds = 0.0;
    std::vector<double> echoMs;
};

// Plays session `session` up to game `last`, keeping the games from `first` on.
SessionResult playSession(RunnerOptions options, int session, int first, int last) {
    SessionResult result;
    // The session's devices start up from the run's seed and the session's
    // number; each game then reseeds them from its own number.
    options.runnerIndex = session;
    MatchRunner runner(options);
    std::optional<ClockCheck> check;
    if (options.clock == ClockMode::Checked) check.emplace(options);
    const int start = session * kGamesPerSession + 1;
    const int end = std::min(last, start + kGamesPerSession - 1);
    for (int number = start; number <= end; ++number) {
        PlayedGame game = check ? check->playGame(runner, number) : runner.playGame(number);
        // Games before `first` are played but dropped, so the session reaches `first` by way of
        // the same games as in a longer run.
        if (number >= first) result.games.push_back(std::move(game));
    }
    // These totals cover the whole session, including the games played before `first`.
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

RunTotals playGames(const RunnerOptions& options, int first, int games, int concurrency) {
    const int last = first + games - 1;
    const int firstSession = (first - 1) / kGamesPerSession;
    // With 10 games to a session, say, games 15 to 24 touch sessions 1 and 2, so this gives 2.
    const int sessions = (last - 1) / kGamesPerSession + 1 - firstSession;
    concurrency = std::max(1, std::min(concurrency, sessions));
    std::mutex meetings;
    std::vector<SessionResult> results(static_cast<std::size_t>(sessions));
    std::vector<std::exception_ptr> failures(static_cast<std::size_t>(concurrency));
    std::atomic<int> nextSession{0};
    {
        RunnerOptions shared = options;
        shared.meetingLock = &meetings;
        // Declared after `shared`, so the threads join at the end of this block before the options
        // they read go away.
        std::vector<std::jthread> threads;
        for (int r = 0; r < concurrency; ++r) {
            threads.emplace_back([&, r] {
                try {
                    for (int i = nextSession++; i < sessions; i = nextSession++) {
                        results[static_cast<std::size_t>(i)] = playSession(shared, firstSession + i, first, last);
                    }
                } catch (...) {
                    // An exception escaping a thread would end the process; this worker stops,
                    // while the others carry on.
                    failures[static_cast<std::size_t>(r)] = std::current_exception();
                }
            });
        }
    }
    for (const auto& failure : failures) {
        if (failure) std::rethrow_exception(failure);
    }

    RunTotals totals;
    for (SessionResult& result : results) {
        for (PlayedGame& game : result.games) totals.games.push_back(std::move(game));
        totals.errorLines += result.errorLines;
        totals.virtualSeconds += result.virtualSeconds;
        totals.echoMs.insert(totals.echoMs.end(), result.echoMs.begin(), result.echoMs.end());
    }
    return totals;
}

}  // namespace scopa::sim
