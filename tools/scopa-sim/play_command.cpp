#include <array>
#include <chrono>
#include <iostream>
#include <cstdlib>
#include <random>
#include <sstream>

#include "command.h"
#include "engine/parse_number.h"
#include "net/server_address.h"
#include "net/tcp_client_transport.h"
#include "play/match_runner.h"
#include "play/parallel_runs.h"
#include "play/play_summary.h"

namespace scopa::sim {
namespace {

constexpr std::array kFlags = {
    FlagSpec{"--mode"},  FlagSpec{"--opponent"}, FlagSpec{"--games"},   FlagSpec{"--seed"},
    FlagSpec{"--idle"},  FlagSpec{"--json", FlagKind::Switch}, FlagSpec{"--per-game", FlagKind::Switch},
    FlagSpec{"--verbose", FlagKind::Switch}, FlagSpec{"--server"}, FlagSpec{"--concurrency"},
    FlagSpec{"--time-scale"}, FlagSpec{"--pairing"}, FlagSpec{"--clock"},
};

constexpr std::string_view kHelp =
    "usage: scopa-sim play [--mode classic|falsetta] [--opponent online|bot] [--games N]\n"
    "                      [--seed S]\n"
    "                      [--idle P] [--json] [--per-game] [--verbose]\n"
    "                      [--server HOST:PORT] [--concurrency C] [--time-scale X]\n"
    "                      [--pairing friend|random] [--clock skip|every-frame|check]\n"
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
    "  --server HOST:PORT play through a running scopa-server instead of the\n"
    "                     embedded service (also from the environment variable\n"
    "                     SCOPA_SERVER); each device has its own connection.\n"
    "                     A server that cannot be reached within 10 s is said\n"
    "                     so in one line on standard error, with exit status 1\n"
    "  --concurrency C    games at once, 1 to 1000, each pair of devices on a\n"
    "                     thread of its own (default 1)\n"
    "  --time-scale X     over a server, game time runs X times real time,\n"
    "                     0.1 to 1000 (default 10)\n"
    "  --pairing P        over a server, friend: the guest finds its host's\n"
    "                     hidden room by the host's code (default), so no\n"
    "                     device waits long enough to get the bot; random:\n"
    "                     through random rooms, one pair meeting at a time,\n"
    "                     and each game's two devices checked to share a room\n"
    "  --clock C          on the embedded service, skip: game time steps from\n"
    "                     one frame where something is due to the next (the\n"
    "                     default); every-frame: every frame runs (the same\n"
    "                     games, slower); check: skip, and play every game a\n"
    "                     second time frame by frame beside it, reporting as\n"
    "                     an error the first frame where the two disagree\n"
    "\n"
    "Over a server the JSON also gives echo_ms: wall time from a device\n"
    "sending a move to the master until the relayed move comes back to it.\n"
    "\n"
    "Exit status: 0 when every game finished with no desync and no error,\n"
    "1 otherwise, 2 for bad flags.\n";

double parseReal(const Arguments& arguments, std::string_view flag, double fallback, double min, double max) {
    if (!arguments.has(flag)) return fallback;
    const std::string_view text = arguments.text(flag);
    if (const auto value = engine::parseRealInRange(text, min, max)) return *value;
    std::ostringstream message;
    message << flag << ": expected a number from " << min << " to " << max << ", got '" << text << "'";
    throw UsageError(message.str());
}

std::optional<net::ServerAddress> serverOf(const Arguments& arguments) {
    try {
        return net::serverSetting(arguments.has("--server") ? std::optional(arguments.text("--server")) : std::nullopt,
                                  std::getenv(net::kServerVariable));
    } catch (const net::BadServerSetting& bad) {
        throw UsageError(bad.what());
    }
}

// The flag's value among two words, the first being the default.
bool secondChoice(const Arguments& arguments, std::string_view flag, std::string_view first, std::string_view second) {
    if (!arguments.has(flag) || arguments.text(flag) == first) return false;
    if (arguments.text(flag) == second) return true;
    throw UsageError(std::string(flag) + ": expected '" + std::string(first) + "' or '" + std::string(second) +
                     "', got '" + std::string(arguments.text(flag)) + "'");
}

ClockMode clockOf(const Arguments& arguments) {
    if (!arguments.has("--clock") || arguments.text("--clock") == "skip") return ClockMode::SkipIdleFrames;
    if (arguments.text("--clock") == "every-frame") return ClockMode::EveryFrame;
    if (arguments.text("--clock") == "check") return ClockMode::Checked;
    throw UsageError("--clock: expected 'skip', 'every-frame' or 'check', got '" +
                     std::string(arguments.text("--clock")) + "'");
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
    options.idleChance = parseReal(arguments, "--idle", 0.05, 0.0, 1.0);
    options.server = serverOf(arguments);
    options.timeScale = parseReal(arguments, "--time-scale", 10.0, 0.1, 1000.0);
    options.pairing = secondChoice(arguments, "--pairing", "friend", "random") ? Pairing::Random : Pairing::Friend;
    options.clock = clockOf(arguments);
    const int concurrency = arguments.integer("--concurrency", 1, 1, 1000);
    if (arguments.has("--verbose")) options.stderrLevel = engine::LogLevel::Info;
    const bool json = arguments.has("--json");
    const bool perGame = arguments.has("--per-game");

    if (options.server) {
        // Better one clear line now than every game failing its own way.
        if (const auto why = net::unreachableReason(*options.server, net::TcpClientOptions{}.connectTimeout)) {
            std::cerr << "scopa-sim play: cannot reach the room server at " << options.server->host << ':'
                      << options.server->port << ": " << *why << '\n';
            return 1;
        }
    }

    const auto started = std::chrono::steady_clock::now();
    RunTotals totals = playGames(options, games, concurrency);
    PlaySummary summary;
    summary.games = games;
    for (int game = 1; game <= games; ++game) {
        const PlayedGame& played = totals.games[static_cast<std::size_t>(game - 1)];
        if (!played.record) {
            ++summary.aborted;
            continue;
        }
        const GameRecord* record = &*played.record;
        summary.addFinished(*record, played.forcedMoves);
        const auto faults = findDesyncs(*record);
        for (const std::string& fault : faults) std::cerr << "game " << game << ": " << fault << '\n';
        if (!faults.empty()) ++summary.desyncs;
        if (perGame) {
            if (json) {
                writeJsonGame(out, game, *record);
            } else {
                writeReadableGame(out, game, *record);
            }
        }
    }
    summary.errors = totals.errorLines;
    summary.virtualSeconds = totals.virtualSeconds;
    if (options.server) summary.echoMs = percentiles(totals.echoMs);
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
