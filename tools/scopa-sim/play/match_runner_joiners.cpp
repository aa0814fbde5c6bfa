// The joiners after every game: where each of them sat, the matches two of
// them played between themselves, and their way back to the launcher.
#include <algorithm>

#include "match/custom_scripts.h"
#include "net/room_client.h"
#include "online/scene_names.h"
#include "play/device_views.h"
#include "play/match_runner.h"

namespace scopa::sim {
namespace {

// Time for every joiner to leave whatever it is doing and be back at the
// launcher.
constexpr double kMaxWalkHomeSeconds = 20.0;
// Time for a match between joiners that is still forming when the game ends
// to reach its table on both devices: a link's delay either way, and a
// device whose frames stood still for a while on the way.
constexpr double kMaxFormingSeconds = 60.0;

std::string companyOf(const Joiner::TableSeen& seen) {
    std::string line = seen.alone ? "sat alone" : "sat";
    if (seen.company.empty()) return line;
    line += " with";
    for (const std::string& name : seen.company) line += " " + name;
    return line;
}

}  // namespace

Joiner* MatchRunner::matchPartnerOf(const Joiner& joiner) {
    const Joiner::TableSeen& seen = joiner.table();
    if (!seen.sat || seen.alone || seen.company.size() != 1) return nullptr;
    for (Joiner& other : joiners_) {
        if (&other == &joiner || other.nickname() != *seen.company.begin()) continue;
        const Joiner::TableSeen& theirs = other.table();
        const bool mutual = theirs.sat && !theirs.alone && theirs.company == std::set<std::string>{joiner.nickname()};
        return mutual ? &other : nullptr;
    }
    // Whoever it sat with was no joiner: the host, the guest, or an adopted
    // joiner (whose table is the game's own).
    return nullptr;
}

void MatchRunner::followJoinersMatch(Station& one, Station& two, GameOutcome& outcome,
                                     std::vector<GameRecord>& matches) {
    const auto done = [this](Station& station) { return atMatchTable(station) && resultsShown(station); };
    if (done(one) && done(two)) {
        Station& master = net::roomClient(one.device()).isMasterClient() ? one : two;
        Station& guest = &master == &one ? two : one;
        GameRecord record;
        record.master = snapshot(master);
        record.guest = snapshot(guest);
        record.first = tableController(master.device())->chiInizia ? Seat::Master : Seat::Guest;
        matches.push_back(std::move(record));
        return;
    }
    // Still under way: nobody has left it yet.
    for (Station* station : {&one, &two}) {
        if (!atMatchTable(*station)) {
            outcome.fail("a joiner left its own match in mid-game", describe(*station));
        } else if (opponentGonePanelShown(*station)) {
            outcome.fail("the opponent-disconnected panel came up at a match between joiners with nobody leaving",
                         describe(one) + "; " + describe(two));
        }
    }
}

bool MatchRunner::joinersSeated() {
    for (Joiner& joiner : joiners_) {
        if (!joiner.table().sat) continue;
        const Joiner* partner = matchPartnerOf(joiner);
        if (!partner || !atMatchTable(joiner.station())) return false;
    }
    return true;
}

void MatchRunner::settleJoiners(GameOutcome& outcome, std::vector<GameRecord>& joinerMatches) {
    // A game that ends soon after its table opened (a leave as the table
    // opens) can end while two joiners are still sitting down to a match of
    // their own: the service has seated both and the master's device is at
    // the table, but the other's has not heard of its seat yet, or not of
    // the table's controller. That match is no fault: let it reach its
    // table before judging where each joiner sat. One that never does
    // fails below as before.
    runUntil([this] { return joinersSeated(); }, kMaxFormingSeconds);
    for (Joiner& joiner : joiners_) {
        if (joiner.seatedWithNobodyLive()) {
            outcome.fail("a joiner was offered a room whose other players were all gone or held",
                         describe(joiner.station()));
        }
        // A match table with no bot is the game's own only for the adopted
        // joiner; any other joiner there must be in a match of its own with
        // one other joiner. A third player at a table of two, a seat the bot
        // was taking, or a table with nobody to play all fail here.
        if (joiner.table().sat && !matchPartnerOf(joiner)) {
            outcome.fail("a joiner sat at a match table it was no part of",
                         describe(joiner.station()) + ", " + companyOf(joiner.table()));
        }
    }
    for (Joiner& joiner : joiners_) {
        // Each match once, from the earlier joiner of its two.
        Joiner* partner = matchPartnerOf(joiner);
        if (partner && partner > &joiner) {
            followJoinersMatch(joiner.station(), partner->station(), outcome, joinerMatches);
        }
    }
    for (Joiner& joiner : joiners_) joiner.walkAway();
    const auto home = [this](Station& station) {
        return inScene(station, kLauncherScene) && !net::roomClient(station.device()).isConnected();
    };
    if (!runUntil(
            [&] {
                return std::all_of(joinerStations_.begin(), joinerStations_.end(),
                                   [&](const auto& station) { return home(*station); });
            },
            kMaxWalkHomeSeconds)) {
        outcome.fail("a joiner never got back to the launcher");
    }
}

}  // namespace scopa::sim
