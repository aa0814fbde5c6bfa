#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/server_address.h"
#include "play/percentiles.h"

namespace scopa::sim {

struct LoadOptions {
    net::ServerAddress server;
    int rooms = 1;
    double seconds = 10.0;
    double movesPerSecond = 0.5;  // per room
    // Generators, each a thread with connections and rooms of its own, so
    // that the server and not the generator is what saturates first.
    int generators = 1;
    // Generator i runs on cpus[i % size], the storm's generators numbered
    // after the playing ones; empty: anywhere.
    std::vector<int> cpus;
    // Rooms whose players, connected beforehand on generators of their own,
    // all ask for a random room at once while the others play.
    int stormRooms = 0;
    // The server's process, for its CPU time and memory over the traffic.
    std::optional<int> serverPid;
};

// What a load run saw. A call is one remote call written to the server; a
// delivery is its arrival at one receiver; relay times run from writing the
// call to reading it at that receiver.
struct LoadReport {
    int rooms = 0;
    int connections = 0;
    int generators = 1;
    double seconds = 0.0;  // of traffic
    std::int64_t calls = 0;
    std::int64_t delivered = 0;
    std::int64_t lost = 0;
    std::int64_t outOfOrder = 0;
    Percentiles relayMs;
    // The storm: its joins (random join, then a room made when none was
    // free), how long they all took, and the playing rooms' relay meanwhile.
    int stormRooms = 0;
    std::int64_t stormJoins = 0;
    double stormSeconds = 0.0;
    Percentiles stormJoinMs;
    Percentiles relayDuringStormMs;
    // With a server pid: its user and system time over the traffic.
    std::optional<double> serverCpuSeconds;
    std::optional<long> serverRssKib;  // at the end of the traffic
    std::int64_t errors = 0;
    std::string firstError;  // for the readable line on standard error
};

// Opens 2R connections to the server, pairs them in rooms through random
// joins, replays a match's calls in every room for the given time, waits for
// the last ones to arrive and leaves. Protocol level only: no game engine, so
// the figures are the server's and the loopback's.
LoadReport runLoad(const LoadOptions& options);

}  // namespace scopa::sim
