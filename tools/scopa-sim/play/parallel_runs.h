#pragma once

#include <vector>

#include "play/match_runner.h"
#include "play/played_game.h"

namespace scopa::sim {

struct RunTotals {
    std::vector<PlayedGame> games;  // in game order
    int errorLines = 0;
    double virtualSeconds = 0.0;
    std::vector<double> echoMs;
};

// Consecutive games on one set of devices, from start-up: long enough to
// cross rematches and fresh meetings, short enough to share out.
inline constexpr int kGamesPerSession = 8;

// Plays `games` games numbered from `first` on `concurrency` runners at
// once, each on a thread of its own. The games are cut into sessions of
// kGamesPerSession consecutive numbers (1 to 8, 9 to 16, ...), each played
// from start-up by a MatchRunner of its own, and every game is seeded by the
// run's seed and its number: which runner plays a session, and how the
// threads interleave, change nothing in the results. A run that starts in
// the middle of a session plays that session's earlier games too, since
// they lead up to the first one, but reports from `first` on.
RunTotals playGames(const RunnerOptions& options, int first, int games, int concurrency);

}  // namespace scopa::sim
