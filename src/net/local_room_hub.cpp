/*
 * Joins in-process clients to one room service through a shared queue and an inbox per connection.
 * Sending only queues a request; a pump passes the queue to the service, and the events it
 * delivers wait in the inbox of the connection they are for until that connection is polled. A
 * closed link travels through the same queue, and its number becomes free only when that entry is
 * read. Hub and connection point at each other without owning, so whichever goes first clears the
 * other's pointer.
 */
#include "net/local_room_hub.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "net/room_client.h"

namespace net {
namespace {

LocalRoomHub::Clock realClockFromNow() {
    const auto start = std::chrono::steady_clock::now();
    return [start] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    };
}

}  // namespace

class LocalRoomHub::Connection : public ClientTransport {
public:
    Connection(LocalRoomHub& hub, ConnectionId id) : hub_(&hub), id_(id) {}
    ~Connection() override {
        if (hub_) hub_->closed(id_);
    }

    void send(Request request) override {
        if (hub_) hub_->inbound_.push_back(Inbound{id_, std::move(request)});
    }
    std::vector<Event> poll() override {
        // Pumping first puts whatever the service delivers here during the pump into the batch
        // returned now.
        if (hub_) hub_->pump();
        return std::exchange(received_, {});
    }
    bool isOpen() const override { return hub_ != nullptr; }
    // Everything sent is with the hub already; only what it handed back is lost.
    void breakLink() override {
        received_.clear();
        if (hub_) hub_->closed(id_);
        // With no hub left, the destructor cannot queue a second closing, which would put the
        // number on the free list twice.
        hub_ = nullptr;
    }
    std::int64_t idleMs() const override {
        if (!received_.empty() || !hub_) return 0;
        return hub_->idleMs();
    }

    void receive(const Event& event) { received_.push_back(event); }
    void hubGone() { hub_ = nullptr; }

private:
    LocalRoomHub* hub_;
    ConnectionId id_;
    std::vector<Event> received_;
};

LocalRoomHub::LocalRoomHub(Clock clock) : clock_(clock ? std::move(clock) : realClockFromNow()) {}

LocalRoomHub::~LocalRoomHub() {
    for (Connection* connection : connections_) {
        if (connection) connection->hubGone();
    }
}

std::unique_ptr<ClientTransport> LocalRoomHub::openConnection() {
    ConnectionId id = static_cast<ConnectionId>(connections_.size());
    if (!freeNumbers_.empty()) {
        id = freeNumbers_.back();
        freeNumbers_.pop_back();
    } else {
        connections_.push_back(nullptr);
    }
    auto connection = std::make_unique<Connection>(*this, id);
    connections_[id] = connection.get();
    // The slot is filled first, since deliver() drops events for an empty one.
    service_.connectionOpened(id, "in-process");
    return connection;
}

void LocalRoomHub::pump() {
    const std::int64_t now = nowMs();
    while (!inbound_.empty()) {
        // The entry leaves the queue before it is handled, because the service may call close()
        // meanwhile, which appends to this same queue.
        Inbound next = std::move(inbound_.front());
        inbound_.pop_front();
        if (next.request) {
            service_.handle(next.connection, std::move(*next.request), now);
        } else {
            service_.connectionLost(next.connection, now);
            freeNumbers_.push_back(next.connection);
        }
    }
    // Seats are freed after the queue is read, so a request already waiting is handled before a
    // seat that is due goes.
    service_.advance(now);
}

std::int64_t LocalRoomHub::idleMs() const {
    if (!inbound_.empty()) return 0;
    const auto expiry = service_.nextSeatExpiryMs();
    if (!expiry) return ClientTransport::kIdleUntilSent;
    // A seat due at 5000 gives 800 when the clock reads 4200, and 0 rather than a negative wait
    // once it is overdue.
    return std::max<std::int64_t>(0, *expiry - nowMs());
}

void LocalRoomHub::deliver(ConnectionId connection, const Event& event) {
    if (connection < connections_.size() && connections_[connection]) connections_[connection]->receive(event);
}

void LocalRoomHub::close(ConnectionId connection) {
    if (connection >= connections_.size() || !connections_[connection]) return;
    // The device hears its link close, as a dropped socket reads.
    connections_[connection]->hubGone();
    connections_[connection] = nullptr;
    // The number is reused only after requests it had queued have been read
    // (and refused, for the service has forgotten it).
    inbound_.push_back(Inbound{connection, std::nullopt});
}

void LocalRoomHub::closed(ConnectionId connection) {
    connections_[connection] = nullptr;
    // Queued behind the connection's last requests: a goodbye sent just
    // before closing is still read as leaving on purpose.
    inbound_.push_back(Inbound{connection, std::nullopt});
}

void attachToHub(engine::Device& device, LocalRoomHub& hub) {
    // The hub is held by reference, so it must still exist whenever the client connects.
    roomClient(device).useTransport([&hub] { return hub.openConnection(); });
}

}  // namespace net
