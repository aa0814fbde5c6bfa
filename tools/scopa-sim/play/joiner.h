#pragma once

#include <limits>
#include <optional>
#include <set>
#include <string>

#include "engine/ref.h"
#include "play/game_plan.h"
#include "play/station.h"

namespace scopa::sim {

class SeatWatcher;

// A player outside the game being played who looks for a random game of the
// same mode at a drawn moment while that game's match forms or breaks up,
// then gives up after a few seconds alone at a waiting table (or as soon as
// a bot of its own comes). One seated with the game's host instead is
// adopted: the game is then played against it, and its script stops. Two
// joiners who find each other in a random room of their own play their own
// match until the game is over; the runner tells that match from a table
// a joiner should never have reached by whom each sat with.
class Joiner {
public:
    explicit Joiner(Station& station);

    Station& station() { return station_; }
    // A new game: nothing has happened yet.
    void plan(const JoinerPlan& plan, bool falsetta);
    // A moment arrivals may count from has come.
    void anchor(JoinWindow window, double now);
    // After each frame of the run.
    void update(double now);
    // When the script next acts by the clock; infinity while it waits for
    // something to happen on its device.
    double nextEventAt() const;

    void adopt() {
        adopted_ = true;
        table_ = {};
    }
    bool adopted() const { return adopted_; }
    // The name the service knows this player by.
    std::string nickname() const;

    // Where it sat at a match table with no bot while not adopted, seen
    // from its own device over every frame it sat there.
    struct TableSeen {
        bool sat = false;
        // Its room held nobody else (or it was no longer in a room).
        bool alone = false;
        // The nicknames of everyone else its room held.
        std::set<std::string> company;
    };
    const TableSeen& table() const { return table_; }
    // Seated by random matchmaking in a room whose other players were all
    // gone or held: the service made it master there, which it does only
    // when nobody else in the room is live.
    bool seatedWithNobodyLive() const;
    // Back to the launcher, whatever it was doing, for the next game.
    void walkAway();

private:
    enum class Phase { Idle, Coming, Looking, Done };

    Station& station_;
    engine::Ref<SeatWatcher> watcher_;
    JoinerPlan plan_;
    bool falsetta_ = false;
    Phase phase_ = Phase::Idle;
    double arrivesAt_ = std::numeric_limits<double>::infinity();
    std::optional<double> aloneSince_;
    bool adopted_ = false;
    TableSeen table_;
};

}  // namespace scopa::sim
