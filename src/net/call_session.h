#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/ref.h"
#include "net/network_view.h"
#include "net/value.h"

namespace net {

// The remote calls of one network object as a session of its own between
// the two devices of a room, which outlives a lost link. Each side numbers
// the calls it sends the other and keeps them; each applies the other's in
// order, once each, and drops a number it has applied already or one that
// comes after a gap (what was lost on the way is sent again, in order).
// When a link comes back the returning side tells the other the last number
// it applied, the other answers in kind, and each sends again every call the
// other has not applied.
//
// The session addresses the object's owner, not the room's master client:
// the room hands the master role to whoever is left while a master's seat
// is held, but the owner of the object stays who it is. A call "to the
// master client" is therefore one to the owner's device.
//
// After a resume the two sides also compare what their calls have made of
// the state the object keeps. The owner of the session offers a snapshot,
// one number per field, whenever that state is settled; each side tags its
// own with how many calls it has applied and sent, sends it, and compares as
// soon as it holds the other's for the same point: the first field that
// differs, if any, goes to onCheckDone on both sides.
//
// A room with nobody else in it (a bot game) has no session to keep: calls
// run here and nothing is numbered or sent.
class CallSession {
public:
    using Handler = NetworkView::Handler;
    using Snapshot = std::vector<std::int32_t>;

    struct Stats {
        int resumes = 0;         // resumes answered with calls sent again
        int resentCalls = 0;
        std::size_t resentBytes = 0;  // as the wire frames them
    };

    explicit CallSession(NetworkView& view);
    CallSession(const CallSession&) = delete;
    CallSession& operator=(const CallSession&) = delete;

    // Registers a call of the session on the object; the handler sees the
    // call's own arguments, without the number.
    void registerCall(std::string name, Handler handler);

    // Runs the call here at once when it is for every device, or for the
    // owner and this device owns the object; numbers it and hands it to the
    // other device when it is for every device or for an owner elsewhere.
    void send(std::string_view name, RpcTarget target, std::vector<Value> args);
    template <class... Args>
    void send(std::string_view name, RpcTarget target, Args&&... args) {
        send(name, target, std::vector<Value>{Value(std::forward<Args>(args))...});
    }

    // Once the object is in place on this device: a device that took its
    // seat back after the room had moved on to this scene has missed the
    // other's first calls, and asks for them.
    void start();
    // This device is back in the room after a lost link: asks the other for
    // what it has missed. The room client calls it for every live session.
    void resume();

    // Whether a resume's comparison is still to be made, and the point this
    // side's state stands at: (calls applied from the other, calls sent).
    bool checking() const { return checking_; }
    std::pair<int, int> point() const { return {applied_, sent_}; }
    // The state as it stands now, settled, at point(); compared with the
    // other side's for the same point as soon as both are in.
    void offerSnapshot(Snapshot fields);
    // None when both sides agreed; else the index of the first field that
    // differs. Called once per resume's comparison.
    std::function<void(std::optional<std::size_t> firstDifference)> onCheckDone;

    int lastApplied() const { return applied_; }
    int lastSent() const { return sent_; }
    const Stats& stats() const { return stats_; }

    engine::Lifetime& lifetime() { return lifetime_; }

private:
    struct Sent {
        int number;
        std::string name;
        std::vector<Value> args;  // the number last
    };

    // Someone else sits in the room (or holds a seat there).
    bool hasPeer() const;
    bool fromHere(const CallInfo& info) const;
    // The next number from the other side: applied now. Anything else is dropped.
    bool accept(int number, std::string_view name);
    void relay(const Sent& call);
    void onResume(int peerApplied, bool wantsAnswer);
    void onSnapshot(int peerApplied, int peerSent, const Snapshot& fields);
    void compare(const Snapshot& mine, const Snapshot& theirs);

    engine::Ref<NetworkView> view_;
    int sent_ = 0;
    int applied_ = 0;
    // What the other side has not yet said it applied.
    std::deque<Sent> unacknowledged_;
    bool checking_ = false;
    // Snapshots by point, this side's own and the other's in this side's
    // terms (calls applied from the other, calls sent to it).
    std::map<std::pair<int, int>, Snapshot> mine_;
    std::map<std::pair<int, int>, Snapshot> theirs_;
    Stats stats_;
    engine::Lifetime lifetime_;
};

}  // namespace net
