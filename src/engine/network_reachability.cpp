/*
 * Judges whether the machine has any network by asking the cheapest evidence first: the kernel's
 * IPv4 routes, then its IPv6 routes, then the addresses of its interfaces. The first positive
 * answer ends the search. The route parsers take any stream, so they work without the real tables.
 */
#include "engine/network_reachability.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace engine {
namespace {

constexpr const char* kIpv4Routes = "/proc/net/route";
constexpr const char* kIpv6Routes = "/proc/net/ipv6_route";

// Loopback and link-local addresses reach nothing beyond this machine or
// its cable: an unplugged laptop still has them.
bool isRoutable(const sockaddr* address) {
    if (address->sa_family == AF_INET) {
        const std::uint32_t ip = ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr);
        const bool loopback = (ip >> 24) == 127;
        const bool linkLocal = (ip >> 16) == 0xA9FE;  // 169.254/16
        return !loopback && !linkLocal;
    }
    if (address->sa_family == AF_INET6) {
        const in6_addr& ip = reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
        return !IN6_IS_ADDR_LOOPBACK(&ip) && !IN6_IS_ADDR_LINKLOCAL(&ip);
    }
    // Interfaces are also listed with entries of other families, such as link-layer ones, which do
    // not count.
    return false;
}

bool hasRoutableInterface() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool found = false;
    for (const ifaddrs* entry = list; entry && !found; entry = entry->ifa_next) {
        const unsigned flags = entry->ifa_flags;
        const bool up = (flags & IFF_UP) != 0 && (flags & IFF_RUNNING) != 0 && (flags & IFF_LOOPBACK) == 0;
        // ifa_addr may be null for an interface without an address, so it is tested before
        // isRoutable reads the family.
        found = up && entry->ifa_addr && isRoutable(entry->ifa_addr);
    }
    // The loop stops by its condition rather than returning, so the list is freed on both
    // outcomes.
    freeifaddrs(list);
    return found;
}

}  // namespace

bool hasIpv4DefaultRoute(std::istream& routeTable) {
    std::string line;
    std::getline(routeTable, line);  // the column names
    while (std::getline(routeTable, line)) {
        std::istringstream fields(line);
        std::string device, destination, gateway, flags, refCount, use, metric, mask;
        // A line with fewer than eight fields is skipped, not taken as the end of the table.
        if (!(fields >> device >> destination >> gateway >> flags >> refCount >> use >> metric >> mask)) continue;
        // Both must be zero: a zero destination with mask 00000080 covers only half the addresses.
        if (destination == "00000000" && mask == "00000000" && device != "lo") return true;
    }
    return false;
}

bool hasIpv6DefaultRoute(std::istream& routeTable) {
    std::string line;
    // Unlike the IPv4 table, this one has no heading line to drop.
    while (std::getline(routeTable, line)) {
        std::istringstream fields(line);
        std::string destination, prefixLength, source, sourceLength, nextHop, metric, refCount, use, flags, device;
        if (!(fields >> destination >> prefixLength >> source >> sourceLength >> nextHop >> metric >> refCount >> use >> flags >>
              device)) {
            continue;
        }
        // The kernel lists a rejecting ::/0 through lo when there is no route.
        if (destination == std::string(32, '0') && prefixLength == "00" && device != "lo") return true;
    }
    return false;
}

bool systemHasNetwork() {
    std::ifstream ipv4(kIpv4Routes);
    // A table that cannot be opened counts as no route, and the next source is tried.
    if (ipv4 && hasIpv4DefaultRoute(ipv4)) return true;
    std::ifstream ipv6(kIpv6Routes);
    if (ipv6 && hasIpv6DefaultRoute(ipv6)) return true;
    return hasRoutableInterface();
}

}  // namespace engine
