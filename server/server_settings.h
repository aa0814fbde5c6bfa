#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "net/room_service.h"
#include "net/wire/limits.h"
#include "redis_directory.h"

namespace scopa::server {

using Milliseconds = std::chrono::milliseconds;

// Everything scopa-server can be told on its command line. The defaults are
// the ones a public server runs with; tests shrink the times and budgets.
struct ServerSettings {
    std::string host = "127.0.0.1";
    std::uint16_t port = 7450;  // 0: the system picks a free one
    // A side that hears nothing for this long takes the other for gone.
    Milliseconds keepAliveTimeout{10'000};
    // Time a fresh connection has to send its first frame.
    Milliseconds firstFrameTimeout{5'000};
    // The token bucket of every connection: frames per second, and the burst
    // it may spend at once (a game's start sends a handful in one frame).
    double framesPerSecond = 40.0;
    int frameBurst = 200;
    // Connections from one address at a time; 0 for no bound.
    int maxConnectionsPerAddress = 32;
    // How long a stopping server waits for clients to take their goodbye.
    Milliseconds goodbyeTimeout{1'000};
    // Output queued for one connection beyond what its socket took. A client
    // that leaves this much unread, or whose socket takes nothing for the
    // keep-alive time-out, is closed: otherwise one client that never reads
    // would grow the server without bound.
    std::size_t maxQueuedBytes = 256 * 1024;
    // The room logic's own bounds: the seat time-to-live, objects per scene
    // and rooms per address group.
    net::ServiceLimits limits{60'000, 64, 64, static_cast<int>(net::wire::kMaxListLength)};
    // One node of several sharing a directory on Redis; none: a node alone.
    // An empty `advertise` is the listening address.
    std::optional<DirectorySettings> directory;

    // The other side hears from us at least this often.
    Milliseconds keepAliveInterval() const { return keepAliveTimeout / 3; }
};

// A command line scopa-server cannot accept; the message is one line.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Null when --help was asked for: the caller prints helpText().
std::optional<ServerSettings> parseCommandLine(std::span<const std::string_view> words);
std::string helpText();

}  // namespace scopa::server
