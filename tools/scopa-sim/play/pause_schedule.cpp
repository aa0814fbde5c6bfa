#include "play/pause_schedule.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace scopa::sim {

void PauseSchedule::restart(std::uint64_t seed, double now) {
    random_.reseed(seed);
    stopStarts_ = now + drawRunningTime();
    stopEnds_ = stopStarts_ + seconds_;
}

double PauseSchedule::drawRunningTime() {
    if (perMinute_ <= 0.0 || seconds_ <= 0.0) return std::numeric_limits<double>::infinity();
    // The stops themselves take part of each minute: the running time in
    // between is shorter on average, so that the stops come at the rate asked.
    const double mean = std::max(60.0 / perMinute_ - seconds_, 0.1);
    // 1 - u lies in (0, 1] for u in [0, 1], so its logarithm is finite.
    return -std::log(std::max(1.0 - random_.value(), 1e-12)) * mean;
}

bool PauseSchedule::stoppedAt(double now) {
    while (now >= stopEnds_) {
        stopStarts_ = stopEnds_ + drawRunningTime();
        stopEnds_ = stopStarts_ + seconds_;
    }
    return now >= stopStarts_;
}

double PauseSchedule::nextChangeAfter(double now) const { return now < stopStarts_ ? stopStarts_ : stopEnds_; }

}  // namespace scopa::sim
