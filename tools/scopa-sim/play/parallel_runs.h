#pragma once

#include <optional>
#include <vector>

#include "play/game_record.h"
#include "play/match_runner.h"

namespace scopa::sim {

struct PlayedGame {
    std::optional<GameRecord> record;  // none: aborted
    int forcedMoves = 0;
};

struct RunTotals {
    std::vector<PlayedGame> games;  // in game order
    int errorLines = 0;
    double virtualSeconds = 0.0;
    std::vector<double> echoMs;
};

// Plays `games` games on `concurrency` runners at once, each on a thread of
// its own with its own pair of devices: runner r plays games r, r + C,
// r + 2C, ... from a seed of its own, so that a run's games and their order
// do not depend on how the threads happen to interleave. Runner 0 uses the
// run's seed, so one runner plays exactly what a run without concurrency
// plays.
RunTotals playGames(const RunnerOptions& options, int games, int concurrency);

}  // namespace scopa::sim
