#pragma once

#include <istream>

namespace engine {

// Whether this machine could reach a network at all: a default route
// (IPv4 or IPv6), or an interface that is up and running with an address
// other than a loopback or link-local one. It says nothing of whether a
// given server answers; it only tells a device with no network from one
// that may have some. Reads the kernel's tables each time, which costs a
// few microseconds.
bool systemHasNetwork();

// The parts, over the kernel's text tables, for tests.
// /proc/net/route: a line whose destination and mask are 0 is a default route.
bool hasIpv4DefaultRoute(std::istream& routeTable);
// /proc/net/ipv6_route: destination ::/0 through a device other than "lo".
bool hasIpv6DefaultRoute(std::istream& routeTable);

}  // namespace engine
