#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

// The diagnostic log of one device. Lines go to standard error from a chosen
// level up, to an optional file at every level, and into a short in-memory
// history that tests read. Players never see it.
class Log {
public:
    explicit Log(std::string deviceName);

    void write(LogLevel level, std::string_view message);
    void debug(std::string_view message) { write(LogLevel::Debug, message); }
    void info(std::string_view message) { write(LogLevel::Info, message); }
    void warning(std::string_view message) { write(LogLevel::Warning, message); }
    void error(std::string_view message) { write(LogLevel::Error, message); }

    // Appends every later line to this file; an empty path stops file output.
    // Returns false (and says why on standard error) when it cannot be opened.
    bool setFile(const std::filesystem::path& path);
    void setStderrLevel(LogLevel level) { stderrLevel_ = level; }

    // The most recent lines, oldest first, without level or device prefix.
    const std::deque<std::string>& recent() const { return recent_; }
    bool contains(std::string_view fragment) const;
    void clearRecent() { recent_.clear(); }
    // Lines written at this level since the log was made, kept or not.
    std::size_t count(LogLevel level) const { return counts_[static_cast<std::size_t>(level)]; }

    static constexpr std::size_t kRecentLines = 2000;

private:
    std::string deviceName_;
    LogLevel stderrLevel_ = LogLevel::Warning;
    std::ofstream file_;
    std::deque<std::string> recent_;
    std::array<std::size_t, 4> counts_{};
};

const char* toString(LogLevel level);

}  // namespace engine
