#pragma once

#include <cstdint>
#include <string>

#include "net/server_address.h"

namespace scopa::sim {

struct LoadOptions {
    net::ServerAddress server;
    int rooms = 1;
    double seconds = 10.0;
    double movesPerSecond = 0.5;  // per room
};

// What a load run saw. A call is one remote call written to the server; a
// delivery is its arrival at one receiver; relay times run from writing the
// call to reading it at that receiver.
struct LoadReport {
    int rooms = 0;
    int connections = 0;
    std::int64_t calls = 0;
    std::int64_t delivered = 0;
    std::int64_t lost = 0;
    std::int64_t outOfOrder = 0;
    double relayP50Ms = 0.0;
    double relayP99Ms = 0.0;
    double relayMaxMs = 0.0;
    std::int64_t errors = 0;
    std::string firstError;  // for the readable line on standard error
};

// Opens 2R connections to the server, pairs them in rooms through random
// joins, replays a match's calls in every room for the given time, waits for
// the last ones to arrive and leaves. Protocol level only: no game engine, one
// thread, so the figures are the server's and the loopback's.
LoadReport runLoad(const LoadOptions& options);

}  // namespace scopa::sim
