/*
 * Keeps the remote calls of two devices in step across a lost link. send() numbers a call, queues
 * it, relays it and may then run it here; on the far device the wrapper made by registerCall()
 * lets accept() pass just the next number before the handler runs. A resume carries the receiver's
 * count, which prunes the sender's queue and has the rest relayed again. It also opens a
 * comparison: snapshots keyed by both counts are exchanged until the two sides meet at one point,
 * and compare() ends it.
 */
#include "net/call_session.h"

#include <algorithm>
#include <variant>

#include "engine/device.h"
#include "net/call_observer.h"
#include "net/room_client.h"
#include "net/wire/message_codec.h"

namespace net {
namespace {

// The session's own calls, which are not numbered: a resume and a snapshot
// are about the numbered calls, and are never sent again.
constexpr const char* kResume = "SessionResume";
constexpr const char* kSnapshot = "SessionSnapshot";

// Snapshots kept for the other side to meet; a comparison finds its point
// within a turn or two.
constexpr std::size_t kSnapshotsKept = 32;

void observe(engine::Device& device, std::string_view name, CallDirection direction) {
    if (const auto& onCall = device.statics<CallObserver>().onCall) onCall(name, direction);
}

// Both counts in a key only grow, so begin() is the oldest point: with 33 entries the lowest pair
// goes and the newest 32 stay.
template <class Map>
void keepBounded(Map& map) {
    while (map.size() > kSnapshotsKept) map.erase(map.begin());
}

}  // namespace

CallSession::CallSession(NetworkView& view) : view_(&view) {
    roomClient(view.device()).addSession(*this);
    // The handlers capture this reference instead of `this` and test it on each call, so a message
    // that comes in after the session is gone does nothing.
    const engine::Ref<CallSession> self(this);
    view.registerRpc(kResume, [self](const std::vector<Value>& args, const CallInfo& info) {
        CallSession* session = self.get();
        // A resume of this device's own must not get through: its count speaks of the other side's
        // calls and would prune the wrong queue.
        if (!session || session->fromHere(info)) return;
        if (args.size() != 2 || !std::holds_alternative<std::int32_t>(args[0]) ||
            !std::holds_alternative<bool>(args[1])) {
            session->view_->device().log().warning("dropped a session resume whose arguments do not match");
            return;
        }
        session->onResume(std::get<std::int32_t>(args[0]), std::get<bool>(args[1]));
    });
    view.registerRpc(kSnapshot, [self](const std::vector<Value>& args, const CallInfo& info) {
        CallSession* session = self.get();
        if (!session || session->fromHere(info)) return;
        const bool shaped = args.size() == 3 && std::holds_alternative<std::int32_t>(args[0]) &&
                            std::holds_alternative<std::int32_t>(args[1]) &&
                            std::holds_alternative<IntArray>(args[2]) && std::get<IntArray>(args[2]).has_value();
        if (!shaped) {
            session->view_->device().log().warning("dropped a session snapshot whose arguments do not match");
            return;
        }
        session->onSnapshot(std::get<std::int32_t>(args[0]), std::get<std::int32_t>(args[1]),
                            *std::get<IntArray>(args[2]));
    });
}

void CallSession::registerCall(std::string name, Handler handler) {
    NetworkView* view = view_.get();
    if (!view) return;
    const engine::Ref<CallSession> self(this);
    auto numbered = [self, name, handler = std::move(handler)](const std::vector<Value>& args, const CallInfo& info) {
        CallSession* session = self.get();
        if (!session || !session->view_) return;
        engine::Device& device = session->view_->device();
        if (args.empty() || !std::holds_alternative<std::int32_t>(args.back())) {
            device.log().warning("dropped the call '" + name + "' from actor " + std::to_string(info.senderActor) +
                                 ": it carries no session number");
            return;
        }
        // Calls run here carry a number from sent_ (or 0), which has nothing to do with applied_,
        // so they skip accept(). For the other side's calls applied_ advances before the handler
        // runs, so a point() read inside the handler already counts this call.
        if (!session->fromHere(info) && !session->accept(std::get<std::int32_t>(args.back()), name)) return;
        observe(device, name, CallDirection::Delivered);
        const std::vector<Value> own(args.begin(), args.end() - 1);
        handler(own, info);
    };
    view->registerRpc(std::move(name), std::move(numbered), NetworkView::Observed::ByHandler);
}

bool CallSession::hasPeer() const {
    const NetworkView* view = view_.get();
    if (!view) return false;
    const RoomClient& client = roomClient(view->device());
    return std::any_of(client.playerList().begin(), client.playerList().end(),
                       [&](const Player& p) { return p.actorNumber != client.localActor(); });
}

bool CallSession::fromHere(const CallInfo& info) const {
    NetworkView* view = view_.get();
    return view && info.senderActor == roomClient(view->device()).localActor();
}

// With applied_ at 4, number 5 is taken, 4 is a repeat and 6 a gap. Numbers past a gap keep being
// dropped until 5 arrives, which a resume brings about.
bool CallSession::accept(int number, std::string_view name) {
    if (number == applied_ + 1) {
        applied_ = number;
        return true;
    }
    view_->device().log().info("call session: dropped '" + std::string(name) + "' numbered " + std::to_string(number) +
                               (number <= applied_ ? ", applied already" : ", which comes after a gap") +
                               " (last applied " + std::to_string(applied_) + ")");
    return false;
}

void CallSession::send(std::string_view name, RpcTarget target, std::vector<Value> args) {
    NetworkView* view = view_.get();
    if (!view) return;
    engine::Device& device = view->device();
    const bool owner = view->isMine();
    // Targets other than All count as meant for the owner: the owner runs the call without sending
    // it, and another device sends it without running it.
    const bool runsHere = target == RpcTarget::All || owner;
    const bool leaves = (target == RpcTarget::All || !owner) && hasPeer();
    observe(device, name, CallDirection::Sent);
    // Stays 0 for a call that does not leave: using up a number would show the other side a gap.
    int number = 0;
    if (leaves) {
        number = ++sent_;
        std::vector<Value> numbered = args;
        numbered.emplace_back(std::int32_t{number});
        unacknowledged_.push_back(Sent{number, std::string(name), std::move(numbered)});
        // Out before it runs here: calls its handler makes in turn reach the
        // other side after this one, as they run here after it.
        relay(unacknowledged_.back());
    }
    if (!runsHere) {
        if (!leaves) device.log().info("call session: the call '" + std::string(name) + "' has nobody to go to");
        return;
    }
    args.emplace_back(std::int32_t{number});
    view->receive(name, args, CallInfo{roomClient(device).localActor()});
}

void CallSession::relay(const Sent& call) {
    if (NetworkView* view = view_.get()) roomClient(view->device()).relay(*view, call.name, call.args);
}

void CallSession::start() {
    NetworkView* view = view_.get();
    if (!view) return;
    const RoomClient& client = roomClient(view->device());
    if (client.cameBackInto(client.sceneGeneration())) resume();
}

void CallSession::resume() {
    NetworkView* view = view_.get();
    if (!view || !hasPeer()) return;
    roomClient(view->device()).relay(*view, kResume, {std::int32_t{applied_}, true});
}

// With calls 6 to 9 queued and peerApplied 7, calls 6 and 7 are discarded and 8 and 9 go out again
// under their old numbers, as accept() on the other side needs. The queue shrinks nowhere else.
void CallSession::onResume(int peerApplied, bool wantsAnswer) {
    NetworkView* view = view_.get();
    if (!view) return;
    while (!unacknowledged_.empty() && unacknowledged_.front().number <= peerApplied) unacknowledged_.pop_front();
    if (!unacknowledged_.empty()) ++stats_.resumes;
    for (const Sent& call : unacknowledged_) {
        relay(call);
        ++stats_.resentCalls;
        stats_.resentBytes += wire::encodeFrame(Request{RpcRequest{view->viewId(), call.name, RpcTarget::All, call.args}}).size();
    }
    // Answered with false, so that the exchange ends after one question and one answer.
    if (wantsAnswer) roomClient(view->device()).relay(*view, kResume, {std::int32_t{applied_}, false});
    // Whatever was compared before, this resume is compared afresh.
    checking_ = true;
    mine_.clear();
    theirs_.clear();
}

void CallSession::offerSnapshot(Snapshot fields) {
    NetworkView* view = view_.get();
    if (!view || !checking_ || mine_.contains(point())) return;
    // Sent before looking for a match, because the other side needs it to finish its own
    // comparison even when this side can finish at once.
    roomClient(view->device()).relay(*view, kSnapshot, {std::int32_t{applied_}, std::int32_t{sent_}, IntArray(fields)});
    const auto theirs = theirs_.find(point());
    if (theirs != theirs_.end()) {
        compare(fields, theirs->second);
        return;
    }
    mine_.emplace(point(), std::move(fields));
    keepBounded(mine_);
}

// A peer that has applied 3 and sent 8 is matched with this side's point (8, 3): 8 applied, 3
// sent.
void CallSession::onSnapshot(int peerApplied, int peerSent, const Snapshot& fields) {
    if (!checking_) return;
    // The same point in this side's terms: what the other sent is what this
    // side has applied, and the other way round.
    const std::pair<int, int> at{peerSent, peerApplied};
    const auto mine = mine_.find(at);
    if (mine != mine_.end()) {
        const Snapshot own = mine->second;
        compare(own, fields);
        return;
    }
    theirs_.insert_or_assign(at, fields);
    keepBounded(theirs_);
}

void CallSession::compare(const Snapshot& mine, const Snapshot& theirs) {
    std::optional<std::size_t> difference;
    const std::size_t common = std::min(mine.size(), theirs.size());
    for (std::size_t i = 0; i < common && !difference; ++i) {
        if (mine[i] != theirs[i]) difference = i;
    }
    // When one snapshot is a prefix of the other, the first extra field counts as the difference:
    // lengths 5 and 7 give index 5.
    if (!difference && mine.size() != theirs.size()) difference = common;
    // The check is closed before the callback, so onCheckDone sees checking() false. `theirs` may
    // live in theirs_, so the maps are cleared only after the last read of the arguments.
    checking_ = false;
    mine_.clear();
    theirs_.clear();
    if (onCheckDone) onCheckDone(difference);
}

}  // namespace net
