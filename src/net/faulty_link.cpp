#include "net/faulty_link.h"

#include <algorithm>
#include <deque>
#include <random>
#include <utility>

#include "net/local_room_hub.h"
#include "net/room_client.h"

namespace net {

struct FaultyLink::State {
    State(LocalRoomHub& h, std::uint64_t seed) : hub(h), random(seed) {}

    std::int64_t arrival() {
        // Both bounds are included: with 20 and 50, a message queued at 1000 is due between 1020
        // and 1050. The distribution needs min <= max, which setDelay() ensures.
        std::uniform_int_distribution<int> delay(minDelayMs, maxDelayMs);
        return hub.nowMs() + delay(random);
    }

    LocalRoomHub& hub;
    std::mt19937_64 random;
    int minDelayMs = 0;
    int maxDelayMs = 0;
    bool dropRequested = false;
};

namespace {

// Held messages leave only from the front, so one that drew a short delay
// waits behind an earlier one that drew a long delay, as on an ordered
// stream.
template <class Message>
struct Held {
    // The earliest moment it may leave, not the moment it does: one due at 120 behind one due at
    // 150 waits until 150.
    std::int64_t arrivesAtMs;
    Message message;
};

class FaultyTransport : public ClientTransport {
public:
    FaultyTransport(std::unique_ptr<ClientTransport> inner, std::shared_ptr<FaultyLink::State> state)
        : inner_(std::move(inner)), state_(std::move(state)) {}
    // An orderly close flushes what was sent, delayed or not.
    ~FaultyTransport() override {
        if (!isOpen()) return;
        for (Held<Request>& held : outgoing_) inner_->send(std::move(held.message));
    }

    void send(Request request) override {
        if (isOpen()) outgoing_.push_back({state_->arrival(), std::move(request)});
    }

    std::vector<Event> poll() override {
        if (state_->dropRequested) {
            state_->dropRequested = false;
            breakLink();
        }
        if (!isOpen()) return {};
        const std::int64_t now = state_->hub.nowMs();
        while (!outgoing_.empty() && outgoing_.front().arrivesAtMs <= now) {
            inner_->send(std::move(outgoing_.front().message));
            outgoing_.pop_front();
        }
        for (Event& event : inner_->poll()) incoming_.push_back({state_->arrival(), std::move(event)});
        std::vector<Event> arrived;
        while (!incoming_.empty() && incoming_.front().arrivesAtMs <= now) {
            arrived.push_back(std::move(incoming_.front().message));
            incoming_.pop_front();
        }
        return arrived;
    }

    bool isOpen() const override { return inner_ && inner_->isOpen(); }

    // Closing without a goodbye is what the service reads as a drop; what
    // was held on the way either way is lost with the link.
    void breakLink() override {
        outgoing_.clear();
        incoming_.clear();
        if (inner_) inner_->breakLink();
        inner_.reset();
    }

    std::int64_t idleMs() const override {
        // A pending drop is work for the next poll, so the run must not skip it.
        if (state_->dropRequested || !isOpen()) return 0;
        const std::int64_t now = state_->hub.nowMs();
        std::int64_t idle = inner_->idleMs();
        // Held messages leave from the front only.
        if (!outgoing_.empty()) idle = std::min(idle, outgoing_.front().arrivesAtMs - now);
        if (!incoming_.empty()) idle = std::min(idle, incoming_.front().arrivesAtMs - now);
        // With 30 ms left on the first request, 12 on the first event and the inner link idle
        // until a send, the result is 12. An overdue message gives a negative wait, raised to 0.
        return std::max<std::int64_t>(0, idle);
    }

private:
    std::unique_ptr<ClientTransport> inner_;
    std::shared_ptr<FaultyLink::State> state_;
    std::deque<Held<Request>> outgoing_;
    std::deque<Held<Event>> incoming_;
};

}  // namespace

FaultyLink::FaultyLink(LocalRoomHub& hub, std::uint64_t seed) : state_(std::make_shared<State>(hub, seed)) {}

FaultyLink::~FaultyLink() = default;

void FaultyLink::attach(engine::Device& device) {
    roomClient(device).useTransport([state = state_] {
        // A drop asked for after the last transport stopped polling would otherwise break the new
        // connection at its first poll.
        state->dropRequested = false;
        return std::make_unique<FaultyTransport>(state->hub.openConnection(), state);
    });
}

void FaultyLink::setDelay(int minMs, int maxMs) {
    state_->minDelayMs = minMs;
    // A maximum below the minimum is raised to it: (50, 20) means a fixed 50 ms. Messages already
    // held keep their times.
    state_->maxDelayMs = std::max(minMs, maxMs);
}

void FaultyLink::reseed(std::uint64_t seed) { state_->random.seed(seed); }

void FaultyLink::drop() { state_->dropRequested = true; }

}  // namespace net
