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

    // A held or dropped link needs each device behind a FaultyLink.
    bool needsFaultyLinks() const { return latencyMs > 0 || jitterMs > 0 || leaveChance > 0.0; }
};

}  // namespace scopa::sim
