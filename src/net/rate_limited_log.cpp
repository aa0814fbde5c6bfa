#include "net/rate_limited_log.h"

#include <string>

#include "engine/log.h"

namespace net {

RateLimitedLog::RateLimitedLog(engine::Log& log, std::string what, double linesPerSecond, int burst)
    : log_(log), what_(std::move(what)), budget_(linesPerSecond, burst, TokenBucket::Clock::now()) {}

bool RateLimitedLog::admit(std::string& line) {
    if (!budget_.take(TokenBucket::Clock::now())) {
        ++leftOut_;
        return false;
    }
    if (leftOut_ > 0) {
        line += " (" + std::to_string(leftOut_) + " " + what_ + " left out before this one)";
        leftOut_ = 0;
    }
    return true;
}

void RateLimitedLog::warning(std::string_view text) {
    std::string line(text);
    if (admit(line)) log_.warning(line);
}

void RateLimitedLog::info(std::string_view text) {
    std::string line(text);
    if (admit(line)) log_.info(line);
}

void RateLimitedLog::flush() {
    if (leftOut_ == 0) return;
    log_.warning(std::to_string(leftOut_) + " " + what_ + " left out");
    leftOut_ = 0;
}

}  // namespace net
