/*
 * Turns a socket address into its printable text and the network prefix it is grouped under; any
 * family other than IPv4 and IPv6 shares one "unknown" group.
 */
#include "address_group.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>

namespace scopa::server {
namespace {

PeerAddress describeV4(const in_addr& address) {
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &address, text, sizeof text);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&address);
    const std::string group = std::to_string(bytes[0]) + "." + std::to_string(bytes[1]) + "." +
                              std::to_string(bytes[2]) + ".0/24";
    return {text, group};
}

}  // namespace

PeerAddress describePeer(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET) return describeV4(reinterpret_cast<const sockaddr_in&>(address).sin_addr);
    if (address.ss_family != AF_INET6) return {"unknown", "unknown"};
    const in6_addr& v6 = reinterpret_cast<const sockaddr_in6&>(address).sin6_addr;
    // Checked before the /64 is cut: mapped addresses all begin with eight zero bytes, so they
    // would otherwise fall into a single group.
    if (IN6_IS_ADDR_V4MAPPED(&v6)) {
        in_addr v4{};
        std::memcpy(&v4, v6.s6_addr + 12, sizeof v4);
        return describeV4(v4);
    }
    char text[INET6_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET6, &v6, text, sizeof text);
    in6_addr prefix{};
    std::memcpy(prefix.s6_addr, v6.s6_addr, 8);
    char group[INET6_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET6, &prefix, group, sizeof group);
    return {text, std::string(group) + "/64"};
}

}  // namespace scopa::server
