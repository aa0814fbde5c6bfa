#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>
#include <memory>
#include <optional>

#include "engine/log.h"
#include "net/client_transport.h"
#include "net/protocol.h"
#include "net/room_service.h"

namespace engine {
class Device;
}

namespace net {

// The room service inside the game's process: the embedded default, bot
// matches and two-device tests all run on it. Requests wait in one queue
// until the next pump, which any connected device's frame start performs, so
// the service works on the devices' frame loop and never calls into a device
// in the middle of its frame.
// A connection that outlives its hub reads as closed, so devices and hub may
// be torn down in either order.
class LocalRoomHub : private EventSink {
public:
    // Milliseconds on the clock that times the player time-to-live.
    using Clock = std::function<std::int64_t()>;

    // Without a clock the hub runs on real time from its creation.
    explicit LocalRoomHub(Clock clock = {});
    ~LocalRoomHub() override;
    LocalRoomHub(const LocalRoomHub&) = delete;
    LocalRoomHub& operator=(const LocalRoomHub&) = delete;

    std::unique_ptr<ClientTransport> openConnection();
    // Hands the service the requests sent since the last pump, in sending
    // order, then lets it free the seats whose time has run out.
    void pump();

    std::int64_t nowMs() const { return clock_(); }
    // For headless runs that skip idle frames: how long, on the hub's clock,
    // a pump would find nothing to hand over and no seat to free (see
    // ClientTransport::idleMs).
    std::int64_t idleMs() const;
    const RoomService& service() const { return service_; }
    engine::Log& log() { return log_; }

private:
    class Connection;

    struct Inbound {
        ConnectionId connection;
        std::optional<Request> request;  // none: the link closed
    };

    void deliver(ConnectionId connection, const Event& event) override;
    void close(ConnectionId connection) override;
    void closed(ConnectionId connection);

    Clock clock_;
    engine::Log log_{"room-service"};
    RoomService service_{*this, log_};
    // By connection number; null once the device's end has closed.
    std::vector<Connection*> connections_;
    // Numbers the service is done with, free for new connections.
    std::vector<ConnectionId> freeNumbers_;
    std::deque<Inbound> inbound_;
};

// Routes the device's room client to the hub: each connect() opens a new
// connection on it.
void attachToHub(engine::Device& device, LocalRoomHub& hub);

}  // namespace net
