#pragma once

#include <sys/socket.h>

#include <string>

namespace scopa::server {

struct PeerAddress {
    std::string text;   // the address itself, for the log
    // The group that per-address bounds count as one: an IPv4 /24 or an
    // IPv6 /64, the block one subscriber or one host usually holds, so that
    // a client cannot pass a bound by moving to the next address.
    std::string group;
};

// An IPv4-mapped IPv6 address counts as the IPv4 address it maps.
PeerAddress describePeer(const sockaddr_storage& address);

}  // namespace scopa::server
