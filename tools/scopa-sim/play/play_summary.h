#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <optional>
#include <ostream>
#include <vector>

#include "play/game_record.h"
#include "play/percentiles.h"
#include "play/played_game.h"

namespace scopa::sim {

// The outcome of a whole `play` run, as printed.
struct PlaySummary {
    std::uint64_t seed = 0;
    int games = 0;
    int finished = 0;
    // Ended by their planned leave, every device as it should.
    int left = 0;
    // Meant against the bot, played against a joiner who sat down first.
    int joinerGames = 0;
    // Matches two joiners played between themselves to their results while
    // a game went on, mirrored like the games (their desyncs count too).
    int joinerMatches = 0;
    // Every game that neither finished nor left as planned, with its reason,
    // in game order; and how many games each reason stopped.
    std::vector<std::pair<int, std::string>> failures;
    std::map<std::string, int> failureCounts;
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
    // With --drop: games with a cut, those whose match went on after it,
    // and those the cut ended as a lost link ends a match.
    int drops = 0;
    int cutsOfMaster = 0;
    int cutsOfGuest = 0;
    int resumed = 0;
    int endedByDrop = 0;
    std::vector<double> linkBackToTapsMs;
    std::vector<double> reconnectToTapsMs;
    std::vector<double> resentBytesPerResume;
    int resentCalls = 0;

    void addCut(const PlayedGame::Cut& cut);

    // Counts a finished game into the totals and the digest.
    void addFinished(const GameRecord& game, int forcedMovesInGame);
    void addFailure(int game, const std::string& reason);
    bool allWell() const {
        return failures.empty() && finished + left + endedByDrop == games && desyncs == 0 && errors == 0;
    }
};

// The one-line JSON summary scripts read; keys in a fixed order.
void writeJsonSummary(std::ostream& out, const PlaySummary& summary);
// One JSON line per game, written before the summary with --per-game.
void writeJsonGame(std::ostream& out, int index, const GameRecord& game);
// The same facts for a person.
void writeReadableSummary(std::ostream& out, const PlaySummary& summary);
void writeReadableGame(std::ostream& out, int index, const GameRecord& game);

}  // namespace scopa::sim
