// A game's planned cut of one device's link, and what both devices must
// make of it: come back and play on, or, once the seat's time-to-live is
// past, end the match as a lost link ends it.
#include "match/custom_scripts.h"
#include "net/call_session.h"
#include "net/link_cut.h"
#include "net/room_client.h"
#include "online/launcher.h"
#include "online/scene_names.h"
#include "play/device_views.h"
#include "play/match_runner.h"

namespace scopa::sim {
namespace {

// The room client tries to come back until a second before the seat goes;
// a cut that ends this long before that leaves time for the last attempt's
// round trips even on a slow link.
constexpr double kResumableMargin = 1.5;

}  // namespace

double MatchRunner::seatTimeToLiveSeconds() const {
    const double seconds = Launcher::kTempoVitaGiocatoreMs / 1000.0;
    return options_.overServer() ? seconds * options_.timeScale : seconds;
}

bool MatchRunner::dropDue(const DropPlan& plan, double tableOpenedAt) {
    if (!dropDueAt_) {
        if (plan.when == LeaveMoment::AsTheTableOpens) {
            dropDueAt_ = tableOpenedAt + plan.delaySeconds;
        } else if (playsSoFar() >= plan.afterPlays) {
            dropDueAt_ = now_ + plan.delaySeconds;
        }
    }
    return dropDueAt_ && now_ >= *dropDueAt_;
}

void MatchRunner::carryOutDrop(const DropPlan& plan) {
    Station& station = plan.who == Leaver::Opponent && opponent_ ? *opponent_ : *host_;
    CutUnderWay cut;
    cut.station = &station;
    cut.other = &station == host_.get() ? opponent_ : host_.get();
    cut.seconds = plan.seconds;
    cut.cutAt = now_;
    cut.endsAt = now_ + plan.seconds;
    cut.otherScoreBefore = cut.other ? storedTotalScore(cut.other->device()) : 0;
    station.cut().cut(plan.seconds);
    cut_ = cut;
    cutOutcome_ = PlayedGame::Cut{};
    cutOutcome_->seat = &station == host_.get() ? Seat::Master : Seat::Guest;
}

void MatchRunner::watchCut() {
    if (!cut_ || cut_->backAt) return;
    const net::RoomClient& client = net::roomClient(cut_->station->device());
    // Back at the table once the seat is taken again: from then on the
    // table takes taps.
    if (now_ >= cut_->endsAt && client.inRoom()) {
        cut_->backAt = now_;
        cut_->reconnectedAt = cut_->station->cut().lastOpenedAt();
    }
}

PlayedGame::Cut MatchRunner::cutReport() const {
    PlayedGame::Cut report = cutOutcome_.value_or(PlayedGame::Cut{});
    if (!cut_) return report;
    if (cut_->backAt) {
        report.linkBackToTapsMs = (*cut_->backAt - cut_->endsAt) * 1000.0;
        report.reconnectToTapsMs = (*cut_->backAt - cut_->reconnectedAt) * 1000.0;
    }
    for (Station* station : pair()) {
        if (CustomScripts* controller = tableController(station->device())) {
            const net::CallSession::Stats& stats = controller->sessione().stats();
            report.resentCalls += stats.resentCalls;
            report.resentBytes += stats.resentBytes;
        }
    }
    return report;
}

void MatchRunner::settleEndedByCut(GameOutcome& outcome) {
    Station& cut = *cut_->station;
    const bool disagreed = cut.device().log().contains("two devices hold different matches") ||
                           (cut_->other && cut_->other->device().log().contains("two devices hold different matches"));
    if (disagreed) {
        cutOutcome_->disagreed = true;
        outcome.fail("the devices held different matches after a cut", describe(cut));
        return;
    }
    if (cut_->backAt) {
        outcome.fail("a device that came back from a cut left the table", describe(cut));
        return;
    }
    // A device whose frames stood still meanwhile may have missed the
    // moment its link came back, as a phone asleep would. The device counts
    // the seat's time on its own clock, game time, even where a server
    // holds the seat longer in game time.
    const double deviceGivesUpAfter = Launcher::kTempoVitaGiocatoreMs / 1000.0;
    if (cut_->seconds < deviceGivesUpAfter - kResumableMargin && !cut.stoodStillSince(cut_->cutAt)) {
        outcome.fail("a cut shorter than the seat's time-to-live ended the match",
                     std::to_string(cut_->seconds) + " s; " + describe(cut) +
                         (cut_->other ? "; " + describe(*cut_->other) : std::string()));
        return;
    }
    // Past the seat's time: the device gives its seat up, as a lost link
    // always made it, and the other gets the opponent-disconnected panel.
    if (!leaverReachesTheLauncher(cut, WayOut::Drop, outcome)) return;
    cut.cut().mend();
    if (cut_->other) {
        LeavePlan asADrop;
        asADrop.how = WayOut::Drop;
        remainingSeesThePanel(*cut_->other, asADrop, cut_->otherScoreBefore, outcome);
    }
    if (outcome.failed()) return;
    cutOutcome_->endedByDrop = true;
    inMatch_ = false;
    opponent_ = nullptr;
}

}  // namespace scopa::sim
