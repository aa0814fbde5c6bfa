/*
 * Adds up the outcomes of a run's games and writes them out, either as JSON or as text for a
 * person. Finished games, cuts and failures each enter the totals through their own add method,
 * and one game may pass through more than one of them. The writers only read the totals, so they
 * belong after the last add. Results are taken from the master device's record; the guest's own
 * record appears only in the JSON line of a game and in what the digest is given.
 */
#include "play/play_summary.h"

#include <iomanip>

#include <nlohmann/json.hpp>

namespace scopa::sim {
namespace {

using Json = nlohmann::ordered_json;

// Reads only the Master-named half of a device's record; the opponent half is not written.
Json sideJson(const SideRecord& side) {
    return Json{{"pile", side.VinteCarteMaster},
                {"scope", side.ScopeMaster},
                {"bluff", side.PuntiBluffMaster},
                {"total", side.count.puntiMaster},
                {"add", side.count.pointsToAdd}};
}

Json falsetteJson(const FalsetteCount& count) {
    return Json{{"laid", count.laid}, {"trusted", count.trusted}, {"caught", count.caught}, {"upheld", count.upheld}};
}

// Fixed width, padded with zeros: 255 becomes 00000000000000ff. The digest goes into the JSON as
// this text because a reader that keeps numbers as doubles would round large 64-bit values.
std::string hex(std::uint64_t value) {
    std::ostringstream out;
    out << std::hex << std::setw(16) << std::setfill('0') << value;
    return out.str();
}

}  // namespace

// The score comparison uses both totals as the master's device holds them, so each finished game
// adds to exactly one of the two win counts or the draws.
void PlaySummary::addFinished(const GameRecord& game, int forcedMovesInGame) {
    ++finished;
    const int mine = game.master.count.puntiMaster;
    const int theirs = game.master.count.puntiOpponent;
    if (mine > theirs) {
        ++winsMaster;
    } else if (theirs > mine) {
        ++winsGuest;
    } else {
        ++draws;
    }
    scope += game.master.ScopeMaster + game.master.ScopeOpponent;
    forcedMoves += forcedMovesInGame;
    // The list can hold entries that are not plays, so its size would not do as the move count.
    for (const ConstantMoves& move : game.master.moves) {
        if (isPlay(move)) ++moves;
    }
    falsette += countFalsette(game.master.moves);
    addToDigest(digest, game);
}

// The flags are counted independently of one another, so resumed and endedByDrop need not add up
// to drops: a cut that ended in disagreement raises desyncs instead when neither is set.
void PlaySummary::addCut(const PlayedGame::Cut& cut) {
    ++drops;
    ++(cut.seat == Seat::Master ? cutsOfMaster : cutsOfGuest);
    if (cut.resumed) ++resumed;
    if (cut.endedByDrop) ++endedByDrop;
    if (cut.disagreed) ++desyncs;
    // A cut whose device never got back to the table has no times; leaving them out keeps the
    // percentiles to real returns.
    if (cut.linkBackToTapsMs) linkBackToTapsMs.push_back(*cut.linkBackToTapsMs);
    if (cut.reconnectToTapsMs) reconnectToTapsMs.push_back(*cut.reconnectToTapsMs);
    // Sampled for resumed games only, zeros included, so the mean is per resume. The calls below
    // are summed over every cut, resumed or not.
    if (cut.resumed) resentBytesPerResume.push_back(static_cast<double>(cut.resentBytes));
    resentCalls += cut.resentCalls;
}

// Nothing is merged here: a game reported twice gives two entries, and the count of aborted games
// in the JSON is the number of entries.
void PlaySummary::addFailure(int game, const std::string& reason) {
    failures.push_back({game, reason});
    ++failureCounts[reason];
}

void writeJsonSummary(std::ostream& out, const PlaySummary& s) {
    Json failures = Json::array();
    for (const auto& [game, reason] : s.failures) failures.push_back(Json{{"game", game}, {"reason", reason}});
    Json reasons = Json::object();
    for (const auto& [reason, count] : s.failureCounts) reasons[reason] = count;
    // The ordered JSON type keeps keys in the order they are inserted, so this list fixes the
    // order of the output. The rate falls back to 0 when no wall time was measured, which avoids a
    // division by zero.
    Json summary{{"seed", s.seed},
                       {"games", s.games},
                       {"finished", s.finished},
                       {"left", s.left},
                       {"joiner_games", s.joinerGames},
                       {"joiner_matches", s.joinerMatches},
                       {"aborted", static_cast<int>(s.failures.size())},
                       {"failures", failures},
                       {"failure_reasons", reasons},
                       {"desyncs", s.desyncs},
                       {"errors", s.errors},
                       {"wins", Json{{"master", s.winsMaster}, {"guest", s.winsGuest}, {"draws", s.draws}}},
                       {"scope", s.scope},
                       {"forced_moves", s.forcedMoves},
                       {"moves", s.moves},
                       {"falsette", falsetteJson(s.falsette)},
                       {"virtual_seconds", s.virtualSeconds},
                       {"wall_seconds", s.wallSeconds},
                       {"games_per_second", s.wallSeconds > 0 ? s.finished / s.wallSeconds : 0.0},
                       {"digest", hex(s.digest)}};
    if (s.echoMs) {
        summary["echo_ms"] = Json{{"p50", s.echoMs->p50}, {"p99", s.echoMs->p99}, {"max", s.echoMs->max}};
    }
    // These three are written even when zero; the detailed cut figures below exist only when drops
    // is above zero, so a reader should look at drops first.
    summary["drops"] = s.drops;
    summary["resumed"] = s.resumed;
    summary["ended_by_drop"] = s.endedByDrop;
    if (s.drops > 0) {
        const auto spread = [](const std::vector<double>& samples) {
            // The samples are passed by value, so the summary's own lists stay as they were. With
            // no samples all three figures are 0, which then means no return was measured, not an
            // instant one.
            const Percentiles p = percentiles(samples);
            return Json{{"p50", p.p50}, {"p99", p.p99}, {"max", p.max}};
        };
        double bytes = 0.0;
        for (const double b : s.resentBytesPerResume) bytes += b;
        summary["cuts"] = Json{{"master", s.cutsOfMaster}, {"guest", s.cutsOfGuest}};
        summary["link_back_to_taps_ms"] = spread(s.linkBackToTapsMs);
        summary["reconnect_to_taps_ms"] = spread(s.reconnectToTapsMs);
        // Resumes that resent 100 and 300 bytes give a mean of 200 and a maximum of 300. Without
        // any resume the mean is set to 0, since 0.0 / 0 would be NaN, which this library writes
        // as null.
        summary["resent"] = Json{{"calls", s.resentCalls},
                                 {"bytes_per_resume",
                                  s.resentBytesPerResume.empty() ? 0.0 : bytes / s.resentBytesPerResume.size()},
                                 {"bytes_per_resume_max", percentiles(s.resentBytesPerResume).max}};
    }
    out << summary.dump() << '\n';
}

// Writes one object per line, with both devices' records side by side so that they can be
// compared; moves and falsette are counted from the master's list.
void writeJsonGame(std::ostream& out, int index, const GameRecord& game) {
    int moves = 0;
    for (const ConstantMoves& move : game.master.moves) {
        if (isPlay(move)) ++moves;
    }
    const Json line{{"game", index},
                    {"first", game.first == Seat::Master ? "master" : "guest"},
                    {"moves", moves},
                    {"falsette", falsetteJson(countFalsette(game.master.moves))},
                    {"master", sideJson(game.master)},
                    {"guest", sideJson(game.guest)}};
    out << line.dump() << '\n';
}

void writeReadableGame(std::ostream& out, int index, const GameRecord& game) {
    const SideRecord& m = game.master;
    out << "game " << index << ": " << (game.first == Seat::Master ? "master" : "guest") << " led; master "
        << m.count.puntiMaster << " - guest " << m.count.puntiOpponent << " (cards " << m.VinteCarteMaster.size()
        << "-" << m.VinteCarteOpponent.size() << ", scope " << m.ScopeMaster << "-" << m.ScopeOpponent << "); "
        << m.count.title << "\n";
}

// Optional parts are left out when their count is zero, so the wording of the first lines varies
// from run to run.
void writeReadableSummary(std::ostream& out, const PlaySummary& s) {
    out << "seed " << s.seed << '\n' << s.finished << " of " << s.games << " games finished";
    if (s.left) out << ", " << s.left << " ended by a planned leave";
    if (s.joinerGames) out << ", " << s.joinerGames << " played against a joiner instead of the bot";
    if (s.joinerMatches) out << ", " << s.joinerMatches << " matches between joiners to their results";
    if (!s.failures.empty()) out << ", " << s.failures.size() << " failed";
    // The fixed notation and the precision of three stay set on the stream, so the millisecond
    // figures further down also print with three decimals.
    out << "; master won " << s.winsMaster << ", guest won " << s.winsGuest << ", " << s.draws << " drawn\n"
        << s.moves << " moves, " << s.scope << " scope, " << s.forcedMoves << " forced by the turn clock\n"
        << "falsette laid " << s.falsette.laid << ": trusted " << s.falsette.trusted << ", caught "
        << s.falsette.caught << ", upheld " << s.falsette.upheld << "\n"
        << std::fixed << std::setprecision(1) << s.virtualSeconds << " s of game time in " << std::setprecision(3)
        << s.wallSeconds << " s\n"
        << "desyncs " << s.desyncs << ", errors " << s.errors << ", digest " << hex(s.digest) << "\n";
    // Totals per reason come first, then each failure with its game number.
    for (const auto& [reason, count] : s.failureCounts) out << "failed " << count << ": " << reason << "\n";
    for (const auto& [game, reason] : s.failures) out << "game " << game << " failed: " << reason << "\n";
    if (s.drops > 0) {
        const Percentiles back = percentiles(s.linkBackToTapsMs);
        out << s.drops << " games with a cut link: " << s.resumed << " went on after it, " << s.endedByDrop
            << " ended as a lost link ends a match; from the link back to taps again p50 " << back.p50 << " ms, max "
            << back.max << " ms; " << s.resentCalls << " calls sent again\n";
    }
    if (s.echoMs) {
        out << "move round trip through the server: p50 " << s.echoMs->p50 << " ms, p99 " << s.echoMs->p99
            << " ms, max " << s.echoMs->max << " ms\n";
    }
}

}  // namespace scopa::sim
