#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <asio/ip/tcp.hpp>

#include "net/protocol.h"
#include "net/wire/frame_reader.h"
#include "server_settings.h"
#include "token_bucket.h"

namespace scopa::server {

using Clock = std::chrono::steady_clock;

// What the server keeps of one client: its socket, the unfinished tail of its
// input, what waits to be written, its frame budget and when it was last
// heard from. The server's one thread is the only one that touches it.
struct ClientConnection {
    ClientConnection(asio::ip::tcp::socket s, net::ConnectionId i, std::string a, const ServerSettings& settings,
                     Clock::time_point now)
        : socket(std::move(s)), id(i), address(std::move(a)),
          budget(settings.framesPerSecond, settings.frameBurst, now), openedAt(now), lastHeard(now), lastSent(now) {}

    asio::ip::tcp::socket socket;
    const net::ConnectionId id;
    const std::string address;
    net::wire::FrameReader reader;
    TokenBucket budget;
    Clock::time_point openedAt;
    Clock::time_point lastHeard;
    Clock::time_point lastSent;
    bool heardAFrame = false;

    // Frames queued while a write is under way go out with the next one.
    std::vector<std::uint8_t> pending;
    std::vector<std::uint8_t> writing;
    bool writeInFlight = false;

    // Set while its input is being read when a frame is refused; the read
    // loop closes it once the reader has stopped.
    std::string refusal;
    // The goodbye has been queued: nothing more is sent, and the socket
    // closes once it is written.
    bool saidGoodbye = false;
    bool closed = false;
};

}  // namespace scopa::server
