#pragma once

#include <algorithm>
#include <chrono>

namespace net {

// A budget of events: it refills at `rate` per second up to `burst`, and each
// event spends one. Honest use stays far below; a flood runs it dry.
class TokenBucket {
public:
    using Clock = std::chrono::steady_clock;

    TokenBucket(double rate, int burst, Clock::time_point now) : rate_(rate), burst_(burst), tokens_(burst), last_(now) {}

    bool take(Clock::time_point now) {
        const double elapsed = std::chrono::duration<double>(now - last_).count();
        last_ = now;
        tokens_ = std::min<double>(burst_, tokens_ + elapsed * rate_);
        if (tokens_ < 1.0) return false;
        tokens_ -= 1.0;
        return true;
    }

private:
    double rate_;
    int burst_;
    double tokens_;
    Clock::time_point last_;
};

}  // namespace net
