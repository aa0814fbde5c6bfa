#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "play/race_options.h"

namespace scopa::sim {

// Who of a game's two players a planned leave is for.
enum class Leaver { Host, Opponent };
// Leaving by the table's exit, or the link going dead with no goodbye.
enum class WayOut { Exit, Drop };

// When a planned leave comes, `delaySeconds` after the moment named.
enum class LeaveMoment {
    // The host, waiting alone for an opponent (in a bot game), loses its
    // link: its room keeps the seat held for a while with nobody live in it.
    WhileTheHostWaits,
    // As the match table opens, before the first deal.
    AsTheTableOpens,
    // Once the host has recorded `afterPlays` plays of the game.
    AfterAPlay,
};

struct LeavePlan {
    Leaver who = Leaver::Host;
    WayOut how = WayOut::Exit;
    LeaveMoment when = LeaveMoment::AfterAPlay;
    int afterPlays = 0;
    double delaySeconds = 0.0;
    // The player left behind gives up this long after the leave, before any
    // panel could show; none: it waits for the opponent-disconnected panel.
    std::optional<double> remainingGivesUpAfter;
};

// A cut of one device's link in mid-match, `delaySeconds` after the moment
// named, for `seconds`: the device should stay at its table and come back,
// or, past the seat's time-to-live, end as a lost link ends a match.
struct DropPlan {
    Leaver who = Leaver::Host;
    LeaveMoment when = LeaveMoment::AfterAPlay;  // as the table opens, or after a play
    int afterPlays = 0;
    double delaySeconds = 0.0;
    double seconds = 0.0;
};

// The moments a joiner's arrival is counted from.
enum class JoinWindow {
    WhileTheHostWaits,  // the host has just reached the waiting table (a bot game)
    AsTheTableOpens,    // both players have just reached the match table
    AfterTheLeave,      // the planned leave has just happened
};

struct JoinerPlan {
    JoinWindow window = JoinWindow::AsTheTableOpens;
    double offsetSeconds = 0.0;
    // Seconds alone at a waiting table before the joiner gives up.
    double givesUpAfter = 2.0;
};

// What is drawn for one game before it starts. It depends on the run's seed
// and the game's number only, so a run replays whatever the number of
// runners playing it.
struct GamePlan {
    std::uint64_t seed = 0;
    // The last game's table is still there: ask for a rematch, or leave and
    // meet again.
    bool rematch = false;
    // Online games meeting through friend codes rather than random rooms.
    bool asFriends = false;
    std::optional<LeavePlan> leave;
    std::vector<JoinerPlan> joiners;
    std::optional<DropPlan> drop;
};

// How online games meet: the guest finds its host's hidden room by the
// host's friend code, both go through random rooms, or either, drawn game by
// game.
enum class Pairing { Friend, Random, Mixed };

GamePlan planGame(std::uint64_t runSeed, int number, bool againstBot, Pairing pairing, const RaceOptions& races);

// The independent seed of one of a game's streams of draws (a device's
// generator, a player, a link, a pause schedule), numbered from 0.
std::uint64_t streamSeed(std::uint64_t gameSeed, int stream);

}  // namespace scopa::sim
