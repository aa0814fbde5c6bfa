#pragma once

#include <algorithm>
#include <chrono>

namespace net {

// A budget of events: it refills at `rate` per second up to `burst`, and each
// event spends one. Honest use stays far below; a flood runs it dry.
class TokenBucket {
public:
    using Clock = std::chrono::steady_clock;

    TokenBucket(double rate, double burst, Clock::time_point now) : rate_(rate), burst_(burst), tokens_(burst), last_(now) {}

    bool take(Clock::time_point now) {
        tokens_ = std::min(burst_, tokens_ + elapsed(now) * rate_);
        last_ = now;
        if (tokens_ < 1.0) return false;
        tokens_ -= 1.0;
        return true;
    }
    // After a take() that failed: the seconds until one would succeed.
    double secondsToNext() const { return (1.0 - tokens_) / rate_; }
    // Refilled to its burst by `now`, as good as a new one.
    bool fullAt(Clock::time_point now) const { return tokens_ + elapsed(now) * rate_ >= burst_; }

private:
    double elapsed(Clock::time_point now) const { return std::chrono::duration<double>(now - last_).count(); }

    double rate_;
    double burst_;
    double tokens_;
    Clock::time_point last_;
};

}  // namespace net
