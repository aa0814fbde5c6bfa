/*
 * Turns the text of the race flags into a RaceOptions, flag by flag; a flag that is not given
 * leaves its field at the default. Each number is parsed together with its bounds, some of which
 * come from a value parsed just before it. The check against a server comes last, so a malformed
 * value is reported ahead of a flag that does not go with a server.
 */
#include "race_flags.h"

#include <optional>
#include <string>


namespace scopa::sim {
namespace {

constexpr int kMostLatencyMs = 10'000;
constexpr double kMostPausesPerMinute = 60.0;
constexpr double kLongestPause = 60.0;
constexpr int kMostJoiners = 8;
constexpr double kLongestCut = 600.0;

// "A" or "A:B", split at the colon.
std::pair<std::string_view, std::optional<std::string_view>> split(std::string_view text) {
    // Only the first colon counts: "200:50" gives "200" and "50". "5:" gives an empty second part,
    // which is not the same as none. Both views point into `text` and must not outlive its
    // characters.
    const auto colon = text.find(':');
    if (colon == std::string_view::npos) return {text, std::nullopt};
    return {text.substr(0, colon), text.substr(colon + 1)};
}

int whole(std::string_view text, std::string_view what, int min, int max) {
    const int value = parseInteger(text, what);
    if (value < min || value > max) {
        throw UsageError(std::string(what) + ": expected a whole number from " + std::to_string(min) + " to " +
                         std::to_string(max) + ", got " + std::to_string(value));
    }
    return value;
}

}  // namespace

RaceOptions parseRaceFlags(const Arguments& arguments, bool overServer) {
    RaceOptions races;
    if (arguments.has("--latency")) {
        const auto [latency, jitter] = split(arguments.text("--latency"));
        races.latencyMs = whole(latency, "--latency", 0, kMostLatencyMs);
        // The latency just read is the upper bound, so it has to be parsed first: "200:50" passes,
        // "50:200" is refused.
        if (jitter) races.jitterMs = whole(*jitter, "--latency jitter", 0, races.latencyMs);
    }
    if (arguments.has("--pause")) {
        const auto [count, seconds] = split(arguments.text("--pause"));
        if (!seconds) throw UsageError("--pause: expected N:SECONDS, got '" + std::string(arguments.text("--pause")) + "'");
        races.pausesPerMinute = parseReal(count, "--pause count", 0.0, kMostPausesPerMinute);
        races.pauseSeconds = parseReal(*seconds, "--pause seconds", 0.0, kLongestPause);
    }
    if (arguments.has("--leave")) races.leaveChance = parseReal(arguments.text("--leave"), "--leave", 0.0, 1.0);
    if (arguments.has("--joiners")) races.joiners = whole(arguments.text("--joiners"), "--joiners", 0, kMostJoiners);
    if (arguments.has("--drop")) {
        const auto [chance, seconds] = split(arguments.text("--drop"));
        if (!seconds) {
            throw UsageError("--drop: expected P:SECONDS or P:MIN-MAX, got '" + std::string(arguments.text("--drop")) + "'");
        }
        races.dropChance = parseReal(chance, "--drop chance", 0.0, 1.0);
        const auto dash = seconds->find('-');
        // Without a dash, substr(0, npos) takes the whole text.
        races.dropMinSeconds = parseReal(seconds->substr(0, dash), "--drop seconds", 0.0, kLongestCut);
        // "0.1:5-20" gives cuts of 5 to 20 seconds and "0.1:5" exactly 5. The shortest is the
        // lower bound of the longest, so "20-5" is refused.
        races.dropMaxSeconds = dash == std::string_view::npos
                                   ? races.dropMinSeconds
                                   : parseReal(seconds->substr(dash + 1), "--drop longest seconds", races.dropMinSeconds,
                                               kLongestCut);
    }
    if (overServer) {
        for (const char* flag : {"--latency", "--leave", "--joiners"}) {
            // Presence alone counts: "--joiners 0" is refused here too.
            if (arguments.has(flag)) throw UsageError(std::string(flag) + " needs the embedded service, not --server");
        }
    }
    return races;
}

}  // namespace scopa::sim
