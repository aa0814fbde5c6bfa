#pragma once

#include <cstdint>
#include <memory>

namespace engine {
class Device;
}

namespace net {

class LocalRoomHub;

// A link to the hub for tests of the failure paths. Every message, either
// way, is held for a random time within the delay range, but never overtakes
// an earlier one of the same connection: each room's order survives, while
// devices in different rooms drift apart. drop() breaks the link the way a
// lost signal does, with no goodbye.
class FaultyLink {
public:
    explicit FaultyLink(LocalRoomHub& hub, std::uint64_t seed = 1);
    ~FaultyLink();
    FaultyLink(const FaultyLink&) = delete;
    FaultyLink& operator=(const FaultyLink&) = delete;

    // Every later connect() of the device goes through this link.
    void attach(engine::Device& device);
    void setDelay(int minMs, int maxMs);
    // Restarts the delays' draws, for runs that seed each game afresh.
    void reseed(std::uint64_t seed);
    // The service keeps the seat for the room's time-to-live; the device
    // hears OnDisconnected(ConnectionLost) at its next frame start.
    void drop();

    // Shared with the transports the link has opened, which outlive no hub
    // but may outlive the link.
    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace net
