/*
 * Turns the command's flags into RunnerOptions, has playGames play the whole run, then folds the
 * per-game results into one PlaySummary. The flags are read before any server is tried, and the
 * servers are tried before the first game. Results are gone through in game order once the run is
 * over, so the order of the printed lines does not hang on which session ended first. Notes and
 * faults of single games go to standard error, while the per-game lines and the totals go to
 * `out`. The summary also decides the exit status.
 */
#include <array>
#include <chrono>
#include <iostream>
#include <cstdlib>
#include <random>

#include "command.h"
#include "net/server_address.h"
#include "net/tcp_client_transport.h"
#include "play/match_runner.h"
#include "play/parallel_runs.h"
#include "play/play_summary.h"
#include "race_flags.h"

namespace scopa::sim {
namespace {

// A name here must match the string its reader asks for. run() only tests the Switch flags with
// has(); for the others a value is read. It reads none of --latency, --pause, --leave, --joiners
// and --drop itself but hands the arguments to parseRaceFlags.
constexpr std::array kFlags = {
    FlagSpec{"--mode"},  FlagSpec{"--opponent"}, FlagSpec{"--games"},   FlagSpec{"--seed"},
    FlagSpec{"--idle"},  FlagSpec{"--json", FlagKind::Switch}, FlagSpec{"--per-game", FlagKind::Switch},
    FlagSpec{"--verbose", FlagKind::Switch}, FlagSpec{"--server"}, FlagSpec{"--concurrency"},
    FlagSpec{"--time-scale"}, FlagSpec{"--pairing"}, FlagSpec{"--latency"}, FlagSpec{"--pause"},
    FlagSpec{"--leave"}, FlagSpec{"--joiners"}, FlagSpec{"--first-game"}, FlagSpec{"--clock"},
    FlagSpec{"--drop"},
};

// Defaults and ranges are written out by hand here and stand again as literals in run(), such as
// 0.05 for --idle or 0.1 to 1000 for --time-scale; a change to one needs the same change in the
// other.
constexpr std::string_view kHelp =
    "usage: scopa-sim play [--mode classic|falsetta] [--opponent online|bot] [--games N]\n"
    "                      [--first-game F] [--seed S] [--idle P] [--json] [--per-game]\n"
    "                      [--verbose]\n"
    "                      [--pairing friend|random|mixed] [--concurrency C]\n"
    "                      [--latency MS[:JITTER]] [--pause N:SECONDS] [--leave P]\n"
    "                      [--joiners K] [--drop P:SECONDS|P:MIN-MAX]\n"
    "                      [--server HOST:PORT[,HOST:PORT...]] [--time-scale X]\n"
    "                      [--clock skip|every-frame|check]\n"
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
    "Games are played in sessions of 8 consecutive numbers, each on devices of\n"
    "its own from start-up, and everything drawn for a game comes from the\n"
    "run's seed and the game's number: a seed replays a run whatever the\n"
    "concurrency. A game that neither reaches its results nor ends by its\n"
    "planned leave as it should is a failure, named with its reason.\n"
    "\n"
    "  --mode M           classic or falsetta (default classic); in the falsetta\n"
    "                     mode players also lay, trust and challenge falsette\n"
    "  --opponent O       online: two devices over the room service; bot: one\n"
    "                     device alone in its room until the bot comes\n"
    "                     (default online)\n"
    "  --games N          games to play, 1 to 1000000 (default 1)\n"
    "  --first-game F     the number of the first game, 1 to 1000000 (default\n"
    "                     1): with the seed of a run, replays its games from F;\n"
    "                     the earlier games of F's session are played too, and\n"
    "                     not counted\n"
    "  --seed S           seed of the whole run, 0 to 2147483647 (default: drawn\n"
    "                     at random, and printed)\n"
    "  --idle P           chance, 0 to 1, that a player lets a turn run out so\n"
    "                     that the turn clock plays for it (default 0.05)\n"
    "  --json             one JSON line of totals instead of the readable report\n"
    "  --per-game         also one line per finished game before the totals\n"
    "  --verbose          the devices' and the service's log on standard error\n"
    "                     (otherwise only their errors)\n"
    "  --pairing P        how online games meet: friend, the guest finds its\n"
    "                     host's hidden room by the host's code; random, through\n"
    "                     random rooms; mixed, either, drawn game by game\n"
    "                     (default friend over a server, mixed otherwise); each\n"
    "                     game's two devices are checked to share a room\n"
    "  --concurrency C    sessions at once, 1 to 1000, each on a thread of its\n"
    "                     own (default 1)\n"
    "  --latency MS[:JITTER]  each device's link holds every message, either\n"
    "                     way, MS milliseconds give or take JITTER (0 to\n"
    "                     10000, JITTER at most MS), never reordering\n"
    "  --pause N:SECONDS  a device's frames stop for SECONDS (0 to 60), N\n"
    "                     times per minute of game time on average (0 to 60),\n"
    "                     as a minimised window's would; the first frame after\n"
    "                     a stop covers all of it\n"
    "  --leave P          with chance P (0 to 1) per game a player leaves by\n"
    "                     the exit or loses its link mid-game; the other must\n"
    "                     end on the opponent-disconnected panel with its\n"
    "                     award, and both back at the launcher\n"
    "  --joiners K        K extra random players (0 to 8) looking for a game\n"
    "                     while each match forms or breaks up; two who meet\n"
    "                     in a room of their own play their match until the\n"
    "                     game ends, checked like a game when it reaches its\n"
    "                     results (joiner_matches in the JSON)\n"
    "  --drop P:SECONDS   with chance P (0 to 1) per game, one device's link\n"
    "                     (drawn from the game's seed) is cut at a random\n"
    "                     moment of the match for SECONDS (or from MIN to MAX\n"
    "                     seconds; 0 to 600), both ways, with whatever is on\n"
    "                     its way: the device must come back and the match go\n"
    "                     on (resumed in the JSON), or, for a cut longer than\n"
    "                     the seat's 10 s, both devices end as a lost link ends\n"
    "                     a match (ended_by_drop): the launcher with reason 1,\n"
    "                     the opponent-disconnected panel and its award.\n"
    "                     drops counts the games with a cut; the JSON also gives\n"
    "                     link_back_to_taps_ms (the cut's end to the table\n"
    "                     taking taps), reconnect_to_taps_ms (the connection\n"
    "                     that took the seat back opening to the same) and\n"
    "                     resent (calls, bytes per resume). Works over a server\n"
    "  --server HOST:PORT[,HOST:PORT...]  play through a running scopa-server\n"
    "                     instead of the embedded service (also from the\n"
    "                     environment variable SCOPA_SERVER); each device has its\n"
    "                     own connection, and random rooms meet one pair at a\n"
    "                     time; --latency, --leave and --joiners need the\n"
    "                     embedded service. Nodes of one service sharing a\n"
    "                     directory: the master on the first, the guest on the\n"
    "                     second, so that they meet across nodes (every pairing,\n"
    "                     random too). A server that cannot be reached within\n"
    "                     10 s is said so in one line on standard error, with\n"
    "                     exit status 1\n"
    "  --time-scale X     over a server, game time runs X times real time,\n"
    "                     0.1 to 1000 (default 10)\n"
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
    "Exit status: 0 when every game finished or left as planned, with no\n"
    "desync and no error, 1 otherwise, 2 for bad flags.\n";

// The range applies to a given value only: the fallback is returned unchecked, so callers must
// pass one that already lies between min and max.
double realFlag(const Arguments& arguments, std::string_view flag, double fallback, double min, double max) {
    return arguments.has(flag) ? parseReal(arguments.text(flag), flag, min, max) : fallback;
}

// The flag and the environment variable are both handed over, so serverSetting settles which one
// counts; getenv gives null when the variable is unset. A bad setting is rethrown as a UsageError,
// the same type choice() throws for a wrong word.
std::vector<net::ServerAddress> serversOf(const Arguments& arguments) {
    try {
        return net::serverSetting(arguments.has("--server") ? std::optional(arguments.text("--server")) : std::nullopt,
                                  std::getenv(net::kServerVariable));
    } catch (const net::BadServerSetting& bad) {
        throw UsageError(bad.what());
    }
}

// The flag's value among the given words, the first being the default.
template <std::size_t N>
std::size_t choice(const Arguments& arguments, std::string_view flag, const std::array<std::string_view, N>& words) {
    // Callers use the result as an index, often into a second array, so a missing flag must map to
    // a valid one. Where the default is not simply the first word, the caller has to test has()
    // itself, as run() does for --pairing.
    if (!arguments.has(flag)) return 0;
    for (std::size_t i = 0; i < N; ++i) {
        if (arguments.text(flag) == words[i]) return i;
    }
    std::string expected;
    // Joins the quoted words as a person would write them: two give 'classic' or 'falsetta', three
    // give 'friend', 'random' or 'mixed'. The test for the first word comes before the one for the
    // last, so a single word would get no "or".
    for (std::size_t i = 0; i < N; ++i) expected += (i == 0 ? "'" : i + 1 == N ? " or '" : ", '") + std::string(words[i]) + "'";
    throw UsageError(std::string(flag) + ": expected " + expected + ", got '" + std::string(arguments.text(flag)) + "'");
}

// A failure's line, and what the game left on standard error.
void reportGame(int number, const PlayedGame& played, const std::vector<std::string>& desyncs) {
    // These lines stay off `out`, where a script may be reading JSON. A failure without notes
    // prints nothing here; its reason reaches the report through addFailure instead.
    for (const std::string& note : played.notes) std::cerr << "game " << number << ": " << note << '\n';
    for (const std::string& fault : desyncs) std::cerr << "game " << number << ": " << fault << '\n';
    if (played.errorLines > 0) std::cerr << "game " << number << ": " << played.errorLines << " error lines\n";
}

// Returns 0 when all went well and 1 for an unreachable server or a run with something amiss.
// Wrong flag words leave as a UsageError instead of a return value.
int run(const Arguments& arguments, std::ostream& out) {
    RunnerOptions options;
    options.mode = choice(arguments, "--mode", std::array<std::string_view, 2>{"classic", "falsetta"}) == 1
                       ? GameMode::Falsetta
                       : GameMode::Classic;
    options.opponent = choice(arguments, "--opponent", std::array<std::string_view, 2>{"online", "bot"}) == 1
                           ? Opponent::Bot
                           : Opponent::Online;
    const int games = arguments.integer("--games", 1, 1, 1'000'000);
    const int first = arguments.integer("--first-game", 1, 1, 1'000'000);
    // The mask clears the top bit, so the drawn number never turns negative in the cast and always
    // lies in the range --seed accepts: 0xffffffff becomes 2147483647. A drawn seed can therefore
    // be passed back to replay the run. The draw happens even when the flag is given, and is then
    // ignored.
    const int seed = arguments.integer("--seed", static_cast<int>(std::random_device{}() & 0x7fffffff), 0, 0x7fffffff);
    options.seed = static_cast<std::uint64_t>(seed);
    options.idleChance = realFlag(arguments, "--idle", 0.05, 0.0, 1.0);
    // Must be set before the pairing default and parseRaceFlags below, which both depend on
    // overServer().
    options.servers = serversOf(arguments);
    options.timeScale = realFlag(arguments, "--time-scale", 10.0, 0.1, 1000.0);
    // The two arrays are parallel: the position of the word picks the value, so "mixed" at index 2
    // gives Pairing::Mixed. Reorder or extend them together.
    constexpr std::array<std::string_view, 3> kPairings{"friend", "random", "mixed"};
    constexpr std::array<Pairing, 3> kPairingOf{Pairing::Friend, Pairing::Random, Pairing::Mixed};
    // has() is asked first because choice() returns 0 for a missing flag, which would mean Friend
    // even on the embedded service, where the default is Mixed.
    options.pairing = arguments.has("--pairing") ? kPairingOf[choice(arguments, "--pairing", kPairings)]
                      : options.overServer()     ? Pairing::Friend
                                                 : Pairing::Mixed;
    options.races = parseRaceFlags(arguments, options.overServer());
    // Parallel arrays again, but here the first entry is the default in every case, so a missing
    // flag can go straight through choice() and gives SkipIdleFrames.
    constexpr std::array<std::string_view, 3> kClocks{"skip", "every-frame", "check"};
    constexpr std::array<ClockMode, 3> kClockOf{ClockMode::SkipIdleFrames, ClockMode::EveryFrame, ClockMode::Checked};
    options.clock = kClockOf[choice(arguments, "--clock", kClocks)];
    const int concurrency = arguments.integer("--concurrency", 1, 1, 1000);
    // Without the flag, stderrLevel keeps the value RunnerOptions starts with.
    if (arguments.has("--verbose")) options.stderrLevel = engine::LogLevel::Info;
    const bool json = arguments.has("--json");
    const bool perGame = arguments.has("--per-game");

    // Better one clear line now than every game failing its own way.
    for (const net::ServerAddress& node : options.servers) {
        // Every node is tried in turn, and the first one that cannot be reached ends the command
        // with status 1 and no summary. The wait is the default connect timeout of
        // TcpClientOptions. With no servers set the loop does nothing.
        if (const auto why = net::unreachableReason(node, net::TcpClientOptions{}.connectTimeout)) {
            std::cerr << "scopa-sim play: cannot reach the room server at " << node.host << ':' << node.port << ": "
                      << *why << '\n';
            return 1;
        }
    }

    // Started after the servers were tried, so that wait does not count as wall time.
    const auto started = std::chrono::steady_clock::now();
    RunTotals totals = playGames(options, first, games, concurrency);
    PlaySummary summary;
    summary.seed = options.seed;
    summary.games = games;
    for (int game = first; game < first + games; ++game) {
        // Game numbers start at `first` but the results at 0: with --first-game 9 and --games 3,
        // games 9, 10 and 11 are entries 0, 1 and 2. This needs one entry per counted game, in
        // order.
        const PlayedGame& played = totals.games[static_cast<std::size_t>(game - first)];
        // A record is checked even when its game failed later, so one game can count both as a
        // failure and as a desync. Without a record there are no two ends to compare.
        std::vector<std::string> faults = played.record ? findDesyncs(*played.record) : std::vector<std::string>{};
        for (const GameRecord& match : played.joinerMatches) {
            // The prefix tells these faults from the game's own, since both end up in one list
            // under the same game number.
            for (const std::string& fault : findDesyncs(match)) faults.push_back("match between joiners: " + fault);
        }
        reportGame(game, played, faults);
        // The counts from here on do not exclude one another: a game may, for instance, have a cut
        // and a failure as well.
        if (played.failure) summary.addFailure(game, *played.failure);
        if (played.cut) summary.addCut(*played.cut);
        if (played.leftAsPlanned) ++summary.left;
        if (played.againstAJoiner) ++summary.joinerGames;
        summary.joinerMatches += static_cast<int>(played.joinerMatches.size());
        // Adds one per game, not per fault: a game with three faults, its joiners' matches
        // included, still adds a single desync here.
        if (!faults.empty()) ++summary.desyncs;
        // A game that reached its results but failed afterwards (a joiner's
        // check) counts as failed only.
        if (!played.record || played.failure) continue;
        summary.addFinished(*played.record, played.forcedMoves);
        // Only games that were just counted as finished get this far, so a failed game has no line
        // of its own even with --per-game.
        if (perGame) {
            if (json) {
                writeJsonGame(out, game, *played.record);
            } else {
                writeReadableGame(out, game, *played.record);
            }
        }
    }
    // Taken from the run's own total rather than added up from each game's errorLines. A single
    // error line is enough to make allWell() false.
    summary.errors = totals.errorLines;
    summary.virtualSeconds = totals.virtualSeconds;
    // Stays empty on the embedded service, where no server carries the moves.
    if (options.overServer()) summary.echoMs = percentiles(totals.echoMs);
    // Read after the loop, so it covers the desync checks and the per-game output as well as the
    // play itself.
    summary.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (json) {
        writeJsonSummary(out, summary);
    } else {
        writeReadableSummary(out, summary);
    }
    // allWell() also wants the counts to add up: of 10 games, 8 finished, 1 left and 1 ended by
    // its cut make 10 and give 0. A game that lands in none of the three gives 1 even if no
    // failure was noted.
    return summary.allWell() ? 0 : 1;
}

}  // namespace

// The command is a static constant, so every call returns the same object and the reference stays
// valid for callers that keep it.
const Command& playCommand() {
    static constexpr Command kCommand{"play", "whole games between two simulated devices", kHelp, kFlags, run};
    return kCommand;
}

}  // namespace scopa::sim
