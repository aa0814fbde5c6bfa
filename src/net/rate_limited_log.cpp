/*
 * Passes log lines on while the token budget allows; otherwise admit only counts them, and the
 * count is appended to the next line let through or written by flush, whichever comes first, after
 * which counting starts afresh.
 */
#include "net/rate_limited_log.h"

#include <string>

#include "engine/log.h"

namespace net {

RateLimitedLog::RateLimitedLog(engine::Log& log, std::string what, double linesPerSecond, int burst)
    : log_(log), what_(std::move(what)), budget_(linesPerSecond, burst, TokenBucket::Clock::now()) {}

bool RateLimitedLog::admit(std::string& line, bool warning) {
    if (!budget_.take(TokenBucket::Clock::now())) {
        ++leftOut_;
        leftOutAWarning_ |= warning;
        return false;
    }
    if (leftOut_ > 0) {
        line += " (" + std::to_string(leftOut_) + " " + what_ + " left out before this one)";
        leftOut_ = 0;
        leftOutAWarning_ = false;
    }
    return true;
}

void RateLimitedLog::warning(std::string_view text) {
    std::string line(text);
    if (admit(line, true)) log_.warning(line);
}

void RateLimitedLog::info(std::string_view text) {
    std::string line(text);
    if (admit(line, false)) log_.info(line);
}

// Takes no token from the budget, so how often this writes is up to its caller: at most one line a
// call.
void RateLimitedLog::flush() {
    if (leftOut_ == 0) return;
    const std::string line = std::to_string(leftOut_) + " " + what_ + " left out";
    leftOutAWarning_ ? log_.warning(line) : log_.info(line);
    leftOut_ = 0;
    leftOutAWarning_ = false;
}

}  // namespace net
