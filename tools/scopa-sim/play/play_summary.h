#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <vector>

#include "play/echo_timer.h"
#include "play/game_record.h"

namespace scopa::sim {

// The outcome of a whole `play` run, as printed.
struct PlaySummary {
    int games = 0;
    int finished = 0;
    int aborted = 0;
    int desyncs = 0;
    int errors = 0;
    int winsMaster = 0;
    int winsGuest = 0;
    int draws = 0;
    int scope = 0;
    int forcedMoves = 0;
    int moves = 0;
    FalsetteCount falsette;
    double virtualSeconds = 0.0;
    double wallSeconds = 0.0;
    std::uint64_t digest = kDigestStart;
    // Over a real server: each move's trip from its device and back.
    std::optional<Percentiles> echoMs;

    // Counts a finished game into the totals and the digest.
    void addFinished(const GameRecord& game, int forcedMovesInGame);
    bool allWell() const { return finished == games && desyncs == 0 && errors == 0; }
};

// The one-line JSON summary scripts read; keys in a fixed order.
void writeJsonSummary(std::ostream& out, const PlaySummary& summary);
// One JSON line per game, written before the summary with --per-game.
void writeJsonGame(std::ostream& out, int index, const GameRecord& game);
// The same facts for a person.
void writeReadableSummary(std::ostream& out, const PlaySummary& summary);
void writeReadableGame(std::ostream& out, int index, const GameRecord& game);

}  // namespace scopa::sim
