#include <array>
#include <charconv>
#include <chrono>
#include <iostream>
#include <random>

#include "command.h"
#include "play/match_runner.h"
#include "play/play_summary.h"

namespace scopa::sim {
namespace {

constexpr std::array kFlags = {
    FlagSpec{"--mode"},  FlagSpec{"--opponent"}, FlagSpec{"--games"},   FlagSpec{"--seed"},
    FlagSpec{"--idle"},  FlagSpec{"--json", FlagKind::Switch}, FlagSpec{"--per-game", FlagKind::Switch},
    FlagSpec{"--verbose", FlagKind::Switch},
};

constexpr std::string_view kHelp =
    "usage: scopa-sim play [--mode classic|falsetta] [--opponent online|bot] [--games N]\n"
    "                      [--seed S]\n"
    "                      [--idle P] [--json] [--per-game] [--verbose]\n"
    "\n"
    "Plays whole games between a master and a guest device in this process,\n"
    "over the embedded room service, on a virtual clock. Each side is a seeded\n"
    "random player tapping cards as a person would. Between games the devices\n"
    "either ask for a rematch or leave and meet again. After every game the\n"
    "two devices' tables, counts and move logs are checked against each other.\n"
    "Against the bot one device plays: the master side is the random player\n"
    "and the guest side the bot, which either accepts a rematch or refuses it;\n"
    "there is nothing to mirror then, and the other checks still apply.\n"
    "\n"
    "  --mode M           classic or falsetta (default classic); in the falsetta\n"
    "                     mode players also lay, trust and challenge falsette\n"
    "  --opponent O       online: two devices over the room service; bot: one\n"
    "                     device alone in its room until the bot comes\n"
    "                     (default online)\n"
    "  --games N          games to play, 1 to 1000000 (default 1)\n"
    "  --seed S           seed of the whole run, 0 to 2147483647; the same seed\n"
    "                     gives the same games (default: drawn at random)\n"
    "  --idle P           chance, 0 to 1, that a player lets a turn run out so\n"
    "                     that the turn clock plays for it (default 0.05)\n"
    "  --json             one JSON line of totals instead of the readable report\n"
    "  --per-game         also one line per game before the totals\n"
    "  --verbose          the devices' and the service's log on standard error\n"
    "                     (otherwise only their errors)\n"
    "\n"
    "Exit status: 0 when every game finished with no desync and no error,\n"
    "1 otherwise, 2 for bad flags.\n";

double parseChance(std::string_view text) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || !(value >= 0.0 && value <= 1.0)) {
        throw UsageError("--idle: expected a number from 0 to 1, got '" + std::string(text) + "'");
    }
    return value;
}

// The flag's value among two words, the first being the default.
bool secondChoice(const Arguments& arguments, std::string_view flag, std::string_view first, std::string_view second) {
    if (!arguments.has(flag) || arguments.text(flag) == first) return false;
    if (arguments.text(flag) == second) return true;
    throw UsageError(std::string(flag) + ": expected '" + std::string(first) + "' or '" + std::string(second) +
                     "', got '" + std::string(arguments.text(flag)) + "'");
}

int run(const Arguments& arguments, std::ostream& out) {
    const GameMode mode = secondChoice(arguments, "--mode", "classic", "falsetta") ? GameMode::Falsetta : GameMode::Classic;
    const Opponent opponent = secondChoice(arguments, "--opponent", "online", "bot") ? Opponent::Bot : Opponent::Online;
    const int games = arguments.integer("--games", 1, 1, 1'000'000);
    const int seed = arguments.integer("--seed", static_cast<int>(std::random_device{}() & 0x7fffffff), 0, 0x7fffffff);
    RunnerOptions options;
    options.seed = static_cast<std::uint64_t>(seed);
    options.mode = mode;
    options.opponent = opponent;
    options.idleChance = arguments.has("--idle") ? parseChance(arguments.text("--idle")) : 0.05;
    if (arguments.has("--verbose")) options.stderrLevel = engine::LogLevel::Info;
    const bool json = arguments.has("--json");
    const bool perGame = arguments.has("--per-game");

    const auto started = std::chrono::steady_clock::now();
    PlaySummary summary;
    summary.games = games;
    MatchRunner runner(options);
    for (int game = 1; game <= games; ++game) {
        const int forcedBefore = runner.forcedMoves();
        const auto record = runner.playGame();
        if (!record) {
            ++summary.aborted;
            continue;
        }
        summary.addFinished(*record, runner.forcedMoves() - forcedBefore);
        for (const std::string& fault : findDesyncs(*record)) {
            std::cerr << "game " << game << ": " << fault << '\n';
            ++summary.desyncs;
        }
        if (perGame) {
            if (json) {
                writeJsonGame(out, game, *record);
            } else {
                writeReadableGame(out, game, *record);
            }
        }
    }
    summary.errors = runner.errorLines();
    summary.virtualSeconds = runner.virtualSeconds();
    summary.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (json) {
        writeJsonSummary(out, summary);
    } else {
        out << "seed " << seed << '\n';
        writeReadableSummary(out, summary);
    }
    return summary.allWell() ? 0 : 1;
}

}  // namespace

const Command& playCommand() {
    static constexpr Command kCommand{"play", "whole games between two simulated devices", kHelp, kFlags, run};
    return kCommand;
}

}  // namespace scopa::sim
