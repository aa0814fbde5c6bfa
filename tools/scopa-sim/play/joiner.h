#pragma once

#include <limits>
#include <optional>

#include "engine/ref.h"
#include "play/game_plan.h"
#include "play/station.h"

namespace scopa::sim {

class SeatWatcher;

// A player outside the game being played who looks for a random game of the
// same mode at a drawn moment while that game's match forms or breaks up,
// then gives up after a few seconds alone at a waiting table (or as soon as
// a bot of its own comes). One seated with the game's host instead is
// adopted: the game is then played against it, and its script stops.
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
        satAtAForeignTable_ = false;
    }
    bool adopted() const { return adopted_; }
    // Sat at a match table against a person while not adopted: a table of
    // two it should never have been let into, or one with nobody to play.
    bool satAtAForeignTable() const { return satAtAForeignTable_; }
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
    bool satAtAForeignTable_ = false;
};

}  // namespace scopa::sim
