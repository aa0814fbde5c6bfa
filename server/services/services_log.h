#pragma once

#include <mutex>
#include <string_view>

#include "engine/log.h"
#include "net/rate_limited_log.h"

namespace scopa::services {

// The engine's log, shared by the services' request threads. Lines never
// carry a secret: no header, no body, no query string of a request is
// written, only what went wrong and where.
class ServicesLog {
public:
    explicit ServicesLog(engine::Log& log) : log_(log), refusals_(log, "lines about refused requests") {}
    void write(engine::LogLevel level, std::string_view line) {
        std::lock_guard lock(mutex_);
        log_.write(level, line);
    }
    void info(std::string_view line) { write(engine::LogLevel::Info, line); }
    void warning(std::string_view line) { write(engine::LogLevel::Warning, line); }
    void error(std::string_view line) { write(engine::LogLevel::Error, line); }
    // What any client can cause at will: a few lines a second at most.
    void refusal(std::string_view line) {
        std::lock_guard lock(mutex_);
        refusals_.warning(line);
    }

private:
    std::mutex mutex_;
    engine::Log& log_;
    net::RateLimitedLog refusals_;
};

}  // namespace scopa::services
