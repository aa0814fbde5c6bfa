#pragma once

#include <cstdint>

#include "engine/random.h"

namespace scopa::sim {

// When one device's frames stand still: stops of a fixed length, a given
// number of times per minute of game time on average, the running time
// between two stops drawn from an exponential law. Times are the run's game
// time in seconds, and only move forward.
class PauseSchedule {
public:
    PauseSchedule(double perMinute, double seconds) : perMinute_(perMinute), seconds_(seconds) {}

    // Draws the stops from `seed` from `now` on.
    void restart(std::uint64_t seed, double now);
    // Whether the device is stopped at `now`.
    bool stoppedAt(double now);
    // The first time after `now` at which the device stops or starts again;
    // infinity when it never stops.
    double nextChangeAfter(double now) const;

private:
    double drawRunningTime();

    double perMinute_;
    double seconds_;
    engine::Random random_;
    double stopStarts_ = 0.0;
    double stopEnds_ = 0.0;
};

}  // namespace scopa::sim
