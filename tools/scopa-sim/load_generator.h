#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/server_address.h"
#include "play/percentiles.h"

namespace scopa::sim {

struct LoadOptions {
    // One server, or nodes of one service sharing a directory: generator g
    // plays on node g modulo their number, or with fewer generators than
    // nodes, its rooms on the nodes in turn.
    std::vector<net::ServerAddress> servers;
    // With several nodes: each room's guest starts on the node after its
    // master's, so that every pair meets through a redirect.
    bool meetAcross = false;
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
    // The servers' processes, in the order of `servers`, for their CPU time
    // and memory over the traffic.
    std::vector<int> serverPids;
};

// What one node carried.
struct NodeLoad {
    std::string server;  // HOST:PORT
    int rooms = 0;
    std::int64_t calls = 0;
    std::int64_t delivered = 0;
    Percentiles relayMs;
    // A guest's random join, from asking to being seated in its master's
    // room (its redirect and new connection included when it meets across).
    Percentiles joinMs;
    std::optional<double> cpuSeconds;
    std::optional<long> rssKib;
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
    // With server pids: their user and system time over the traffic, summed.
    std::optional<double> serverCpuSeconds;
    std::optional<long> serverRssKib;  // at the end of the traffic, summed
    Percentiles joinMs;                // every guest's join, as NodeLoad's
    std::vector<NodeLoad> nodes;       // by node, in the order of `servers`
    std::int64_t errors = 0;
    std::string firstError;  // for the readable line on standard error
};

// Opens 2R connections to the server, pairs them in rooms through random
// joins, replays a match's calls in every room for the given time, waits for
// the last ones to arrive and leaves. Protocol level only: no game engine, so
// the figures are the server's and the loopback's.
LoadReport runLoad(const LoadOptions& options);

}  // namespace scopa::sim
