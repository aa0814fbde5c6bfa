#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "net/protocol.h"
#include "net/token_bucket.h"
#include "net/wire/frame_reader.h"
#include "server_settings.h"

namespace scopa::server {

using Clock = std::chrono::steady_clock;

// What the server keeps of one client: its socket, the unfinished tail of its
// input, what waits to be written, its frame budget and when it was last
// heard from. The server's one thread is the only one that touches it.
struct ClientConnection {
    ClientConnection(int descriptor, net::ConnectionId i, std::uint32_t g, std::string a, std::string ag,
                     const ServerSettings& settings, Clock::time_point now)
        : fd(descriptor), id(i), generation(g), address(std::move(a)), addressGroup(std::move(ag)),
          budget(settings.framesPerSecond, settings.frameBurst, now), openedAt(now), lastHeard(now), lastSent(now),
          lastProgress(now) {}

    // The socket, owned: the server closes it when it closes the connection.
    const int fd;
    const net::ConnectionId id;  // its slot among the server's connections
    // Tells this connection apart from earlier ones in the same slot, for
    // readiness reported after an earlier one closed.
    const std::uint32_t generation;
    const std::string address;
    const std::string addressGroup;
    net::wire::FrameReader reader;
    net::TokenBucket budget;
    Clock::time_point openedAt;
    Clock::time_point lastHeard;
    Clock::time_point lastSent;
    // The last time its output queue was empty or the socket took some of it.
    Clock::time_point lastProgress;
    bool heardAFrame = false;

    // Written at once when the socket takes it; what it does not take waits
    // here, and the server asks to hear when the socket has room again.
    std::vector<std::uint8_t> out;
    std::size_t outSent = 0;
    bool waitingToWrite = false;
    // Has output queued since the last flush, which comes once per batch of
    // reads, so that several events for one client leave in one write.
    bool dirty = false;

    // In a room, its socket is in the server's set for play, served in full
    // every batch; outside one, in the lobby set, served a few per batch.
    bool inPlay = false;

    // Set while its input is being read when a frame is refused; the read
    // loop closes it once the reader has stopped.
    std::string refusal;
    // Set where the connection cannot be closed at once (the room logic is
    // sending to it); the next flush closes it with this reason.
    std::string closeAtFlush;
    // The goodbye has been queued: nothing more is sent, and the socket
    // closes once it is written.
    bool saidGoodbye = false;
    bool closed = false;

    std::size_t unsent() const { return out.size() - outSent; }
};

}  // namespace scopa::server
