/*
 * Sends each message to standard error if its level is high enough, to the file if one is open,
 * and to the bounded history regardless.
 */
#include "engine/log.h"

#include <iostream>

namespace engine {

const char* toString(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

Log::Log(std::string deviceName) : deviceName_(std::move(deviceName)) {}

void Log::write(LogLevel level, std::string_view message) {
    // The level is the array index, so the enumerators must count from zero and fit counts_.
    ++counts_[static_cast<std::size_t>(level)];
    if (level >= stderrLevel_) {
        // One write for the whole line: standard error is unbuffered, and a
        // server logging at its info level would pay a system call per piece.
        std::string line = '[' + deviceName_ + "] " + toString(level) + ": ";
        line += message;
        line += '\n';
        std::cerr.write(line.data(), static_cast<std::streamsize>(line.size()));
    }
    if (file_.is_open()) {
        file_ << toString(level) << ": " << message << '\n';
        // Flushed per line, so the file is current even if the process dies soon after.
        file_.flush();
    }
    // Dropping the oldest line first keeps the history within kRecentLines.
    if (recent_.size() == kRecentLines) recent_.pop_front();
    recent_.emplace_back(message);
}

bool Log::setFile(const std::filesystem::path& path) {
    // An open stream refuses a second open, so the old file is closed first.
    file_.close();
    if (path.empty()) return true;
    std::error_code ignored;
    // A failure here is left to show up as a failed open below.
    std::filesystem::create_directories(path.parent_path(), ignored);
    file_.open(path, std::ios::app);
    if (!file_) {
        std::cerr << '[' << deviceName_ << "] error: cannot open log file " << path << '\n';
        return false;
    }
    return true;
}

// Searches the history only: a line pushed out or cleared is no longer found, though count still
// includes it.
bool Log::contains(std::string_view fragment) const {
    for (const auto& line : recent_) {
        if (line.find(fragment) != std::string::npos) return true;
    }
    return false;
}

}  // namespace engine
