#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "net/token_bucket.h"

namespace engine {
class Log;
}

namespace net {

// For the lines any client can cause at will, refusals above all: they reach
// the log at a bounded pace, a burst and then a few a second, so that a
// client repeating a refused request cannot fill the disk. What is left out
// is counted, and the count goes out with the next line let through or with
// flush(), which the owner calls now and then.
class RateLimitedLog {
public:
    // `what` names the lines in the counts: "lines about refused requests".
    RateLimitedLog(engine::Log& log, std::string what, double linesPerSecond = 5.0, int burst = 20);

    void warning(std::string_view line);
    void info(std::string_view line);
    // Tells the count of the lines left out since the last line let through.
    void flush();

    engine::Log& log() { return log_; }

private:
    bool admit(std::string& line, bool warning);

    engine::Log& log_;
    std::string what_;
    TokenBucket budget_;
    std::int64_t leftOut_ = 0;
    bool leftOutAWarning_ = false;  // the count is told at the highest level left out
};

}  // namespace net
