// A game's planned leave, and what each device must make of it.
#include "net/link_cut.h"
#include "net/room_client.h"
#include "online/game_manager.h"
#include "online/launcher.h"
#include "online/manager_pointer.h"
#include "online/menu_avversario_disconnesso.h"
#include "online/scene_names.h"
#include "play/device_views.h"
#include "play/match_runner.h"

namespace scopa::sim {
namespace {

// Time to leave through the exit, or for a dropped device to give its seat
// up (it tries to come back for the seat's 10 s less one).
constexpr double kMaxLeavingSeconds = 20.0;
// After the seat's time-to-live the panel comes within this.
constexpr double kMaxPanelSecondsAfterTheSeat = 30.0;

// What the table's exit button does.
void pressTheExit(engine::Device& device) {
    if (ManagerPointer* clock = ManagerPointer::Instance(device)) {
        clock->EsciStanza();
    } else if (GameManager* manager = GameManager::Instance(device)) {
        manager->LeaveRoom();
    }
}

}  // namespace

void MatchRunner::carryOutLeave(const LeavePlan& plan, GameOutcome& outcome) {
    outcome.left = true;
    // Against the bot the host is the only one who can leave.
    Station& leaver = plan.who == Leaver::Opponent && opponent_ ? *opponent_ : *host_;
    Station* remaining = &leaver == host_.get() ? opponent_ : host_.get();
    const int scoreBefore = remaining ? storedTotalScore(remaining->device()) : 0;
    const double leftAt = now_;
    if (plan.how == WayOut::Exit) {
        pressTheExit(leaver.device());
    } else {
        // Gone for good: no link comes back while this game lasts.
        leaver.cut().cut(net::LinkCut::kUntilMended);
    }
    for (Joiner& joiner : joiners_) joiner.anchor(JoinWindow::AfterTheLeave, now_);

    leaverReachesTheLauncher(leaver, plan.how, outcome);
    leaver.cut().mend();
    if (remaining && plan.remainingGivesUpAfter) {
        remainingGivesUpAt_ = leftAt + *plan.remainingGivesUpAfter;
        runUntil([&] { return now_ >= *remainingGivesUpAt_; }, kMaxLeavingSeconds);
        walkAwayFromTheTable(*remaining, "the player left behind", outcome);
    } else if (remaining) {
        remainingSeesThePanel(*remaining, plan, scoreBefore, outcome);
    }
    inMatch_ = false;
    opponent_ = nullptr;
}

bool MatchRunner::dropWhileWaiting(GameOutcome& outcome) {
    const auto waitingAlone = [this] {
        return inScene(*host_, kWaitingTableScene) && net::roomClient(host_->device()).roomPlayerCount() == 1;
    };
    runUntil([&] { return now_ >= *leaveDueAt_ || !waitingAlone(); }, kMaxLeavingSeconds);
    if (!waitingAlone()) return false;
    outcome.left = true;
    host_->cut().cut(0.0);
    if (!leaverReachesTheLauncher(*host_, WayOut::Drop, outcome)) return true;
    // While the seat is held nobody is in the room; the joiners looking for
    // a game now must not be offered it (settleJoiners checks).
    seatHeldUntil_ = now_ + seatTimeToLiveSeconds();
    runUntil([&] { return now_ >= *seatHeldUntil_; }, kMaxLeavingSeconds);
    return true;
}

bool MatchRunner::leaverReachesTheLauncher(Station& leaver, WayOut how, GameOutcome& outcome) {
    if (!runUntil([&] { return inScene(leaver, kLauncherScene); }, kMaxLeavingSeconds)) {
        outcome.fail("the player who left never reached the launcher", describe(leaver));
        return false;
    }
    // Leaving by the exit is no error; a lost link is reason 1.
    const int expected = how == WayOut::Drop ? 1 : 0;
    const int stored = disconnectionReason(leaver.device());
    if (stored != expected) {
        outcome.fail("the player who left stored the wrong reason",
                     "reason " + std::to_string(stored) + " instead of " + std::to_string(expected));
        return false;
    }
    return true;
}

void MatchRunner::remainingSeesThePanel(Station& remaining, const LeavePlan& plan, int scoreBefore,
                                        GameOutcome& outcome) {
    engine::Device& device = remaining.device();
    // The game may have reached its results just before the leave; their
    // points then come on top of the award, which is then not checked.
    const bool hadResults = resultsShown(remaining);
    if (!runUntil([&] { return opponentGonePanelDone(device) || !atMatchTable(remaining); },
                  seatTimeToLiveSeconds() + kMaxPanelSecondsAfterTheSeat) ||
        !opponentGonePanelDone(device)) {
        outcome.fail("the player left behind never saw the opponent-disconnected panel", describe(remaining));
        return;
    }
    const int award = storedTotalScore(device) - scoreBefore;
    const int expected = loggedIn(device) ? menuAvversarioDisconnesso::kPuntiPerAbbandonoAvversario : 0;
    // The last play may also have come while a dropped player's seat was
    // still held, and the results with it.
    if (!hadResults && !resultsShown(remaining) && award != expected) {
        outcome.fail("the award for the opponent leaving was wrong",
                     std::to_string(award) + " points instead of " + std::to_string(expected) +
                         (plan.how == WayOut::Drop ? " after a drop" : " after an exit"));
    }
    walkAwayFromTheTable(remaining, "the player left behind", outcome);
}

void MatchRunner::walkAwayFromTheTable(Station& station, const char* who, GameOutcome& outcome) {
    pressTheExit(station.device());
    if (!runUntil([&] { return inScene(station, kLauncherScene); }, kMaxLeavingSeconds)) {
        outcome.fail(std::string(who) + " never reached the launcher", describe(station));
        return;
    }
    if (const int stored = disconnectionReason(station.device())) {
        outcome.fail(std::string(who) + " stored a reason on leaving", "reason " + std::to_string(stored));
    }
}

}  // namespace scopa::sim
