// What the game costs in its window, measured on the built `scopa` as a
// player runs it, on the software renderer:
//   - the launcher at rest: the share of one core the process takes while
//     the menu stands still (goal: at most 3 %);
//   - a bot game played by the autoplayer on a virtual clock, at 1280 x 720
//     and 640 x 360: the whole frame's p50, p99 and longest (goal at
//     1280 x 720: p99 at most 16.7 ms, one refresh at 60 Hz).
// Under SDL's driverless video unless SDL_VIDEODRIVER names another (x11
// with DISPLAY for a real display). Each run gets its own home and data
// folders. Exits 1 when a run fails.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

extern char** environ;

namespace {

constexpr double kWarmUpSeconds = 3.0;
constexpr double kRestSeconds = 5.0;

std::filesystem::path scratch() {
    const auto folder = std::filesystem::temp_directory_path() / ("scopa-window-play-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

// This process's environment with the game's folders and drivers set.
std::vector<std::string> environment(const std::filesystem::path& home) {
    std::vector<std::string> entries;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.starts_with("HOME=") || entry.starts_with("XDG_") || entry.starts_with("SDL_RENDER_DRIVER=")) continue;
        entries.push_back(entry);
    }
    entries.push_back("HOME=" + home.string());
    entries.push_back("XDG_CONFIG_HOME=" + (home / "config").string());
    entries.push_back("XDG_DATA_HOME=" + (home / "data").string());
    entries.push_back("SDL_RENDER_DRIVER=software");
    if (!std::getenv("SDL_VIDEODRIVER")) entries.push_back("SDL_VIDEODRIVER=dummy");
    if (!std::getenv("SDL_AUDIODRIVER")) entries.push_back("SDL_AUDIODRIVER=dummy");
    return entries;
}

// Starts `scopa` with `arguments`, its output in `out`; 0 when it cannot start.
pid_t start(const std::vector<std::string>& arguments, const std::filesystem::path& home, const std::filesystem::path& out) {
    std::vector<std::string> words{SCOPA_PATH};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> entries = environment(home);
    std::vector<char*> envp;
    for (std::string& entry : entries) envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (out.string() + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, SCOPA_PATH, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? child : 0;
}

// User and system time of a live process, in clock ticks; negative when gone.
long long cpuTicks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return -1;
    // The fields after the command's parenthesised name, which may hold blanks.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    long long user = 0;
    long long system = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) user = std::stoll(field);
        if (i == 15) system = std::stoll(field);
    }
    return user + system;
}

bool launcherAtRest(const std::filesystem::path& home) {
    const pid_t game = start({}, home / "rest", home / "rest.out");
    if (game == 0) return false;
    std::this_thread::sleep_for(std::chrono::duration<double>(kWarmUpSeconds));
    const long long before = cpuTicks(game);
    const auto from = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(kRestSeconds));
    const long long after = cpuTicks(game);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
    ::kill(game, SIGTERM);
    ::waitpid(game, nullptr, 0);
    if (before < 0 || after < 0) {
        std::cerr << "the launcher did not stay up (see " << (home / "rest.out.err") << ")\n";
        return false;
    }
    const double share = static_cast<double>(after - before) / static_cast<double>(::sysconf(_SC_CLK_TCK)) / seconds;
    std::printf("launcher at rest: %.1f %% of a core over %.0f s (goal <= 3 %%)\n", share * 100.0, kRestSeconds);
    return true;
}

bool botGame(const std::filesystem::path& home, const std::string& size) {
    const std::filesystem::path out = home / ("game-" + size + ".out");
    const pid_t game = start({"--autoplay", "--games", "1", "--json", "--fixed-step", "--seed", "5", "--size", size},
                             home / ("game-" + size), out);
    int status = 0;
    if (game == 0 || ::waitpid(game, &status, 0) != game || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::cerr << "the bot game at " << size << " did not finish (see " << out << ".err)\n";
        return false;
    }
    std::ifstream lines(out);
    std::string line;
    std::getline(lines, line);
    const nlohmann::json figures = nlohmann::json::parse(line, nullptr, false);
    if (!figures.is_object() || !figures.contains("frame_ms")) {
        std::cerr << "the bot game at " << size << " printed no figures\n";
        return false;
    }
    const nlohmann::json& frames = figures["frame_ms"];
    std::printf("bot game at %s: %d frames, whole frame p50 %.2f ms, p99 %.2f ms, longest %.2f ms\n", size.c_str(),
                figures.value("frames", 0), frames.value("p50", 0.0), frames.value("p99", 0.0), frames.value("max", 0.0));
    return true;
}

}  // namespace

int main() {
    const std::filesystem::path home = scratch();
    const bool ok = launcherAtRest(home) && botGame(home, "1280x720") && botGame(home, "640x360");
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return ok ? 0 : 1;
}
