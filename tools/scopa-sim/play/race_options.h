#pragma once

namespace scopa::sim {

// What the simulator does to the devices on purpose, so that the races a
// perfect link and frames in lockstep hide come out. All off by default.
struct RaceOptions {
    // Each device's link holds every message, either way, for latencyMs
    // give or take jitterMs, never letting one overtake another.
    int latencyMs = 0;
    int jitterMs = 0;
    // A device's frames stop for pauseSeconds, pausesPerMinute times per
    // minute of game time on average, as a minimised window's would.
    double pausesPerMinute = 0.0;
    double pauseSeconds = 0.0;
    // The chance per game that a player leaves the table or loses the link.
    double leaveChance = 0.0;
    // Extra random players looking for a game while a match forms.
    int joiners = 0;
    // The chance per game that one device's link is cut for a while in
    // mid-match, both ways, with whatever is on its way, and for how long
    // (seconds drawn between the two).
    double dropChance = 0.0;
    double dropMinSeconds = 0.0;
    double dropMaxSeconds = 0.0;

    // A delayed link needs each device behind a FaultyLink (and planned
    // leaves have always run on one); every link can be cut whatever
    // carries it.
    bool needsFaultyLinks() const { return latencyMs > 0 || jitterMs > 0 || leaveChance > 0.0; }
};

}  // namespace scopa::sim
