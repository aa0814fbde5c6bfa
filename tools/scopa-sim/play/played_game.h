#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "play/game_record.h"

namespace scopa::sim {

// A game's outcome while it is played. The first failure sticks: it names
// what went wrong first, whatever followed from it.
struct GameOutcome {
    std::optional<std::string> failure;
    std::vector<std::string> notes;
    // The planned leave was carried out: the game has no results to show.
    bool left = false;

    void fail(std::string reason, std::string detail = {}) {
        if (failure) return;
        if (!detail.empty()) notes.push_back(reason + ": " + detail);
        failure = std::move(reason);
    }
    bool failed() const { return failure.has_value(); }
};

// How one game of a run went.
struct PlayedGame {
    // Both ends of the game, when it reached its results panels.
    std::optional<GameRecord> record;
    // It ended by its planned leave, every device as that leave asks.
    bool leftAsPlanned = false;
    // A game meant against the bot, played against a joiner who sat down
    // with the host before the room was closed for the bot.
    bool againstAJoiner = false;
    // Matches two joiners played between themselves in a random room of
    // their own while this game went on, and brought to their results
    // before it ended: mirrored like the game's own.
    std::vector<GameRecord> joinerMatches;
    // Why it did not end as it should: one of a few fixed sentences, so that
    // a run can count them; the details go to `notes`.
    std::optional<std::string> failure;
    std::vector<std::string> notes;
    int forcedMoves = 0;
    // A device's link was cut in mid-match (--drop).
    struct Cut {
        // Whose link was cut: the master's (the host's) or the opponent's.
        Seat seat = Seat::Master;
        // The device came back to its table and the match went on.
        bool resumed = false;
        // Longer than the seat is held: it ended as a lost link ends a match.
        bool endedByDrop = false;
        // The devices' states differed once it was back: a desync.
        bool disagreed = false;
        // From the link coming back, and from the connection that took the
        // seat back opening, to the table taking taps again.
        std::optional<double> linkBackToTapsMs;
        std::optional<double> reconnectToTapsMs;
        // Calls sent again by both devices, and their bytes on the wire.
        int resentCalls = 0;
        std::size_t resentBytes = 0;
    };
    std::optional<Cut> cut;
    // Error lines the devices and the service logged during the game.
    int errorLines = 0;
};

}  // namespace scopa::sim
