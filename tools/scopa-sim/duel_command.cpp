/*
 * Implements the `duel` subcommand: it turns the flags into DuelOptions, plays the deals on
 * several threads and reduces the results to a few figures about level a. Each thread has its own
 * DuelRunner and takes deal numbers from a shared atomic counter, writing each result to that
 * deal's own slot. The threads are joined before anything is read back, so the summary and the
 * report run on one thread. Nothing goes to `out` until every deal has been played.
 */
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <exception>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "command.h"
#include "play/duel_runner.h"

namespace scopa::sim {
namespace {

// A spec without further fields is an optional flag with a value. The array has static storage
// because the Command keeps only a span over it.
constexpr std::array kFlags = {
    FlagSpec{"--a", FlagKind::Value, Presence::Required}, FlagSpec{"--b", FlagKind::Value, Presence::Required},
    FlagSpec{"--deals", FlagKind::Value, Presence::Required}, FlagSpec{"--mode"}, FlagSpec{"--seed"},
    FlagSpec{"--skill"}, FlagSpec{"--json", FlagKind::Switch}, FlagSpec{"--concurrency"},
};

// The limits and defaults quoted here stand again as literals in run, so the two have to change
// together.
constexpr std::string_view kHelp =
    "usage: scopa-sim duel --a LEVEL --b LEVEL --deals N [--mode classic|falsetta]\n"
    "                      [--seed S] [--skill P] [--concurrency C] [--json]\n"
    "\n"
    "Measures one bot level against another on duplicate deals: each deal is\n"
    "played twice on one device, as a bot game a player meets (launcher,\n"
    "random room, the bot after its five seconds, the game to its results),\n"
    "level a on the local player's seat and b on the bot's, then the seats\n"
    "swapped with the same cards dealt to the same seats and the same first\n"
    "player. Everything is drawn from the seed and the deal's number: a seed\n"
    "replays a duel whatever the concurrency.\n"
    "\n"
    "  --a LEVEL, --b LEVEL  normale (the game's bot: its best option or, on\n"
    "                     a skill roll, a random one, falsette by dice), greedy\n"
    "                     (its best option always, never a falsetta, trusts\n"
    "                     every one) or difficile (the strong bot)\n"
    "  --deals N          deals to play, 1 to 100000; each is two games\n"
    "  --mode M           classic or falsetta (default classic)\n"
    "  --seed S           0 to 2147483647 (default: drawn at random, and printed)\n"
    "  --skill P          normale's skill, 0 to 100 (the chance in percent of\n"
    "                     its best option); default: drawn for every game from\n"
    "                     20 to 80, as the game draws it\n"
    "  --concurrency C    deals played at once, 1 to 64, each runner on a\n"
    "                     thread of its own (default 1); the strong bot thinks\n"
    "                     on one more thread per runner while its runner waits\n"
    "  --json             one JSON line instead of the readable report\n"
    "\n"
    "It prints the mean point difference per game of a over b with its 95 %\n"
    "confidence interval (over the deals, each the mean of its two games; none\n"
    "from a single deal, null in JSON), the share of games a won (a draw\n"
    "counts half), and a's mean and slowest thinking time per decision (moves\n"
    "and falsetta answers), on one core.\n"
    "\n"
    "Exit status: 0 when every game reached its results, 1 otherwise, 2 for\n"
    "bad flags.\n";

// Names must match exactly, case included. The flag has to be present for text(), which holds
// because --a and --b are required.
BotLevel levelOf(const Arguments& arguments, std::string_view flag) {
    const std::string_view name = arguments.text(flag);
    if (name == "normale") return BotLevel::Normale;
    if (name == "greedy") return BotLevel::Greedy;
    if (name == "difficile") return BotLevel::Difficile;
    throw UsageError(std::string(flag) + ": expected 'normale', 'greedy' or 'difficile', got '" + std::string(name) +
                     "'");
}

// The figures are seen from level a's side: a positive difference means that a did better.
struct DuelSummary {
    int deals = 0;
    double pointsPerGame = 0.0;
    // No interval comes from one deal: its spread is unknown, not zero.
    std::optional<double> low;
    // Set together with `low` or not at all.
    std::optional<double> high;
    // From 0 to 1, where 0.5 is an even duel.
    double winShare = 0.0;
    // Seconds per decision over all of a's decisions together, so a game with many decisions
    // weighs more than a short one.
    double meanThink = 0.0;
    double slowest = 0.0;
};

// Needs at least one deal, since the mean divides by their number; run's lower limit of 1 for
// --deals sees to that.
DuelSummary summarise(const std::vector<std::array<DuelGame, 2>>& deals) {
    DuelSummary summary;
    summary.deals = static_cast<int>(deals.size());
    std::vector<double> perDeal;
    double wins = 0.0;
    BotThinkingStats thinking;
    for (const auto& deal : deals) {
        double difference = 0.0;
        for (const DuelGame& game : deal) {
            difference += game.pointsA - game.pointsB;
            wins += game.pointsA > game.pointsB ? 1.0 : game.pointsA == game.pointsB ? 0.5 : 0.0;
            thinking.decisions += game.thinkingA.decisions;
            thinking.totalSeconds += game.thinkingA.totalSeconds;
            thinking.slowestSeconds = std::max(thinking.slowestSeconds, game.thinkingA.slowestSeconds);
        }
        // The two games share their cards and so are not independent samples; their mean counts as
        // one observation. If a wins the first by 3 points and loses the second by 5, the deal
        // counts as -1.
        perDeal.push_back(difference / 2.0);
    }
    const double n = static_cast<double>(perDeal.size());
    double mean = 0.0;
    for (const double d : perDeal) mean += d;
    mean /= n;
    double squares = 0.0;
    for (const double d : perDeal) squares += (d - mean) * (d - mean);
    summary.pointsPerGame = mean;
    if (n > 1) {
        // The usual 95 % interval of a mean: the sample variance over n - 1, divided by n, its
        // root times 1.96. Deals of 1 and 3 give mean 2, squares 2 and half width 1.96, so 0.04 to
        // 3.96. With one deal n - 1 would be zero, hence the test above.
        const double halfWidth = 1.96 * std::sqrt(squares / (n - 1) / n);
        summary.low = mean - halfWidth;
        summary.high = mean + halfWidth;
    }
    summary.winShare = wins / (2.0 * n);
    // Without a single decision by a there is nothing to divide by, and the mean stays 0.
    summary.meanThink = thinking.decisions > 0 ? thinking.totalSeconds / thinking.decisions : 0.0;
    summary.slowest = thinking.slowestSeconds;
    return summary;
}

// The format must take exactly one double; text beyond 63 characters would be cut off.
std::string number(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// A bound of the interval in JSON: null when there is none.
std::string bound(const std::optional<double>& value) { return value ? number("%.4f", *value) : "null"; }

int run(const Arguments& arguments, std::ostream& out) {
    DuelOptions options;
    options.a = levelOf(arguments, "--a");
    options.b = levelOf(arguments, "--b");
    const int deals = arguments.integer("--deals", 1, 1, 100'000);
    if (arguments.has("--mode")) {
        const std::string_view mode = arguments.text("--mode");
        if (mode != "classic" && mode != "falsetta") {
            throw UsageError("--mode: expected 'classic' or 'falsetta', got '" + std::string(mode) + "'");
        }
        options.falsetta = mode == "falsetta";
    }
    // The mask keeps 31 bits, so the drawn seed is never negative and lies in the range the flag
    // accepts.
    const int seed = arguments.integer("--seed", static_cast<int>(std::random_device{}() & 0x7fffffff), 0, 0x7fffffff);
    options.seed = static_cast<std::uint64_t>(seed);
    if (arguments.has("--skill")) options.skill = static_cast<float>(parseReal(arguments.text("--skill"), "--skill", 0, 100));
    // More runners than deals would have nothing to do: 64 asked for with 10 deals makes 10
    // threads.
    const int concurrency = std::min(arguments.integer("--concurrency", 1, 1, 64), deals);
    const bool json = arguments.has("--json");

    // Sized before the threads start, so that runners can write to different elements without a
    // lock and no element moves.
    std::vector<std::array<DuelGame, 2>> results(static_cast<std::size_t>(deals));
    std::vector<std::exception_ptr> failures(static_cast<std::size_t>(concurrency));
    std::atomic<int> next{0};
    {
        // The jthreads join when this block ends. Without the block, the code below would read
        // results still being written.
        std::vector<std::jthread> runners;
        for (int r = 0; r < concurrency; ++r) {
            // `r` is captured by value because the loop goes on changing it; the shared variables
            // are captured by reference and outlive the threads.
            runners.emplace_back([&, r] {
                try {
                    DuelRunner runner(options, r);
                    // The atomic increment hands each index to one runner only. With 3 deals and
                    // two runners the indices 0, 1 and 2 are given out, and then each runner draws
                    // 3 or more and stops. Deal numbers start at 1, so index 0 is deal 1.
                    for (int i = next++; i < deals; i = next++) results[static_cast<std::size_t>(i)] = runner.playDeal(i + 1);
                } catch (...) {
                    // An exception that left the thread's function would end the whole program, so
                    // it is kept for the main thread to report.
                    failures[static_cast<std::size_t>(r)] = std::current_exception();
                    // Moves the counter to its end, so the other runners finish the deal in hand
                    // and take no new one.
                    next = deals;
                }
            });
        }
    }
    // Only the failure of the lowest-numbered runner is reported. The message goes to standard
    // error, and `out` is still empty at this point.
    for (const auto& failure : failures) {
        if (!failure) continue;
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "scopa-sim duel: %s\n", e.what());
        }
        return 1;
    }

    const DuelSummary s = summarise(results);
    if (json) {
        // Built by hand without escaping, which works because only numbers and null are inserted.
        out << "{\"deals\":" << s.deals << ",\"games\":" << 2 * s.deals << ",\"points_per_game\":"
            << number("%.4f", s.pointsPerGame) << ",\"ci95\":{\"low\":" << bound(s.low)
            << ",\"high\":" << bound(s.high) << "},\"win_share\":" << number("%.4f", s.winShare)
            << ",\"mean_think_s\":" << number("%.6f", s.meanThink) << ",\"slowest_move_s\":"
            << number("%.6f", s.slowest) << "}\n";
        return 0;
    }
    // Shown so that a duel whose seed was drawn at random can be replayed with --seed.
    out << "seed " << seed << '\n';
    out << arguments.text("--a") << " against " << arguments.text("--b") << ", "
        << (options.falsetta ? "falsetta" : "classic") << ": " << s.deals << " deals, " << 2 * s.deals << " games\n";
    out << "points per game " << number("%+.3f", s.pointsPerGame);
    if (s.low && s.high) {
        out << " (95 % interval " << number("%+.3f", *s.low) << " to " << number("%+.3f", *s.high) << ")\n";
    } else {
        out << " (no interval from a single deal)\n";
    }
    out << "win share " << number("%.3f", s.winShare) << '\n';
    out << "thinking per decision: mean " << number("%.4f", s.meanThink) << " s, slowest "
        << number("%.4f", s.slowest) << " s\n";
    return 0;
}

}  // namespace

// The command is a static constant, so the returned reference stays valid. It leaves `output` at
// Buffered, which suits a report this short.
const Command& duelCommand() {
    static constexpr Command kCommand{"duel", "one bot level against another on duplicate deals", kHelp, kFlags, run};
    return kCommand;
}

}  // namespace scopa::sim
