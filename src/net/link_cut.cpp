/*
 * Simulates a lost network on one device for a given time. install() wraps the room client's
 * transport factory and its redirect opener, so that new connections are refused while the cut
 * lasts and links opened earlier break. The wrappers share one State: cut() raises its counter and
 * sets its deadline, and each transport compares the counter with the value it saw when opened.
 */
#include "net/link_cut.h"

#include <optional>
#include <vector>

#include "engine/device.h"
#include "net/client_transport.h"
#include "net/room_client.h"

namespace net {

struct LinkCut::State {
    explicit State(engine::Device& d) : device(d) {}
    double now() const { return device.time().time; }

    engine::Device& device;
    // Every cut so far: a transport opened before the latest breaks.
    int cuts = 0;
    // Minus infinity means no cut, as no time is below it.
    double cutUntil = -std::numeric_limits<double>::infinity();
    double lastOpenedAt = -std::numeric_limits<double>::infinity();
};

namespace {

// Empty until install() has run on the device, which is how of() knows to return null.
struct LinkCutSlot {
    std::optional<LinkCut> cut;
};

// What a connection tried during a cut amounts to: nothing answers.
class RefusedTransport final : public ClientTransport {
public:
    void send(Request) override {}
    std::vector<Event> poll() override { return {}; }
    bool isOpen() const override { return false; }
    DisconnectCause closeCause() const override { return DisconnectCause::ServiceUnreachable; }
    void breakLink() override {}
};

class CuttableTransport final : public ClientTransport {
public:
    CuttableTransport(std::unique_ptr<ClientTransport> inner, std::shared_ptr<LinkCut::State> state)
        : inner_(std::move(inner)), state_(std::move(state)), cutsSeen_(state_->cuts) {}

    void send(Request request) override {
        if (live()) inner_->send(std::move(request));
    }
    std::vector<Event> poll() override { return live() ? inner_->poll() : std::vector<Event>{}; }
    // Reads as closed from the moment of the cut, though inner_ itself is broken only at the next
    // send() or poll().
    bool isOpen() const override { return inner_ && inner_->isOpen() && cutsSeen_ == state_->cuts; }
    DisconnectCause closeCause() const override { return inner_ ? inner_->closeCause() : DisconnectCause::ConnectionLost; }
    void breakLink() override {
        if (inner_) inner_->breakLink();
    }
    std::int64_t idleMs() const override {
        if (!isOpen()) return 0;
        return inner_->idleMs();
    }

private:
    // A cut since this link opened breaks it, the first time it is used.
    bool live() {
        if (cutsSeen_ != state_->cuts && inner_) {
            inner_->breakLink();
            cutsSeen_ = state_->cuts;
        }
        return inner_ && inner_->isOpen();
    }

    std::unique_ptr<ClientTransport> inner_;
    std::shared_ptr<LinkCut::State> state_;
    int cutsSeen_;
};

// A connection opened through `open`, unless the link is cut just now.
template <typename Open>
std::unique_ptr<ClientTransport> openUnlessCut(const std::shared_ptr<LinkCut::State>& state, Open open) {
    if (state->now() < state->cutUntil) return std::make_unique<RefusedTransport>();
    std::unique_ptr<ClientTransport> opened = open();
    if (!opened) return nullptr;
    // Left alone by refused and failed attempts.
    state->lastOpenedAt = state->now();
    return std::make_unique<CuttableTransport>(std::move(opened), state);
}

}  // namespace

LinkCut& LinkCut::install(engine::Device& device) {
    auto& slot = device.statics<LinkCutSlot>();
    // Wrapping twice would stack two cuts on each connection, so a later call returns the first
    // one.
    if (slot.cut) return *slot.cut;
    auto state = std::make_shared<State>(device);
    RoomClient& client = roomClient(device);
    client.useTransport([inner = client.transportFactory(), state] {
        return openUnlessCut(state, [&] { return inner ? inner() : nullptr; });
    });
    // A node a redirect names is reached over the same cut link.
    if (RoomClient::NodeOpener follow = client.redirectOpener()) {
        client.followRedirects([follow = std::move(follow), state](const ServerAddress& node) {
            return openUnlessCut(state, [&] { return follow(node); });
        });
    }
    slot.cut.emplace(state);
    return *slot.cut;
}

LinkCut* LinkCut::of(engine::Device& device) {
    auto& slot = device.statics<LinkCutSlot>();
    return slot.cut ? &*slot.cut : nullptr;
}

// The counter breaks the open links, the deadline refuses new ones. cut(5) at time 20 refuses
// until 25; a cut(1) at 21 then brings the end back to 22.
void LinkCut::cut(double seconds) {
    ++state_->cuts;
    state_->cutUntil = state_->now() + seconds;
}

// Lets new connections through at once; links already broken stay broken, since the counter is not
// turned back.
void LinkCut::mend() { state_->cutUntil = -std::numeric_limits<double>::infinity(); }

bool LinkCut::isCut() const { return state_->now() < state_->cutUntil; }

double LinkCut::lastOpenedAt() const { return state_->lastOpenedAt; }

}  // namespace net
