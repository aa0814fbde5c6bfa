#pragma once

#include <mutex>
#include <string_view>

#include "engine/log.h"

namespace scopa::services {

// The engine's log, shared by the services' request threads. Lines never
// carry a secret: no header, no body, no query string of a request is
// written, only what went wrong and where.
class ServicesLog {
public:
    explicit ServicesLog(engine::Log& log) : log_(log) {}
    void write(engine::LogLevel level, std::string_view line) {
        std::lock_guard lock(mutex_);
        log_.write(level, line);
    }
    void info(std::string_view line) { write(engine::LogLevel::Info, line); }
    void warning(std::string_view line) { write(engine::LogLevel::Warning, line); }
    void error(std::string_view line) { write(engine::LogLevel::Error, line); }

private:
    std::mutex mutex_;
    engine::Log& log_;
};

}  // namespace scopa::services
