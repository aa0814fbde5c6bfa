#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace scopa::app {

enum class AutoplayMode { Classic, Falsetta };
enum class AutoplayOpponent { Bot, Online };

struct AutoplayOptions {
    AutoplayMode mode = AutoplayMode::Classic;
    AutoplayOpponent opponent = AutoplayOpponent::Bot;
    int games = 1;
    bool json = false;
    std::optional<std::filesystem::path> screenshots;
};

// What the command line asks of `scopa`.
struct ProgramOptions {
    std::string profile = "scopa";
    int width = 1280;
    int height = 720;
    bool pair = false;
    std::optional<std::uint64_t> seed;
    // --set KEY=VALUE in order; --server HOST:PORT is one of them (rooms=).
    std::vector<std::string> settings;
    std::optional<std::filesystem::path> script;
    std::optional<AutoplayOptions> autoplay;
    bool fixedStep = false;
    bool help = false;
};

// The options, or nothing with `error` saying what is wrong in one line.
std::optional<ProgramOptions> parseOptions(const std::vector<std::string>& arguments, std::string& error);

extern const char* const kUsage;

}  // namespace scopa::app
