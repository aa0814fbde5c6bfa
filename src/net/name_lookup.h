#pragma once

#include <sys/socket.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace net {

// One socket address to try, as the system's resolver gave it.
struct SocketAddress {
    sockaddr_storage bytes{};
    socklen_t length = 0;
};

// A numeric IPv4 or IPv6 address with its port, read at once; none for
// anything else, a name included.
std::optional<SocketAddress> numericAddress(const std::string& host, std::uint16_t port);

// Turns a host and port into the addresses to try, without ever holding up
// the caller: a numeric address is read at once; a name is looked up on a
// thread of its own, since the system's resolver only blocks, and its answer
// is picked up by polling. Abandoning a look-up is fine: the thread finishes
// on its own and its answer goes nowhere.
class NameLookup {
public:
    struct Answer {
        std::vector<SocketAddress> addresses;  // in the resolver's order
        std::string error;                      // why there are none
    };

    NameLookup(const std::string& host, std::uint16_t port);
    ~NameLookup();
    NameLookup(const NameLookup&) = delete;
    NameLookup& operator=(const NameLookup&) = delete;

    // None while the look-up is still under way.
    std::optional<Answer> poll();

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    std::optional<Answer> ready_;
};

}  // namespace net
