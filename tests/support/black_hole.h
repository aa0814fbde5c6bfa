#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

namespace scopa::testing {

// A loopback listener whose backlog is full and never accepted from: the
// system drops every further connection's first packet, as a black-holed
// address does. For the tests and the abuse bench of connect time-outs.
class BlackHole {
public:
    BlackHole() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = loopback(0);
        ::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        ::listen(listener_, 0);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // Connects that fill the backlog, then one that must hang.
        for (int i = 0; i < 4; ++i) fillers_.push_back(startConnect());
    }
    ~BlackHole() {
        for (int fd : fillers_) ::close(fd);
        ::close(listener_);
    }
    BlackHole(const BlackHole&) = delete;
    BlackHole& operator=(const BlackHole&) = delete;

    // Whether a fresh connect here stays unanswered for a while.
    bool swallows() {
        const int probe = startConnect();
        pollfd entry{probe, POLLOUT, 0};
        const bool answered = ::poll(&entry, 1, 300) > 0;
        fillers_.push_back(probe);
        return !answered;
    }
    std::uint16_t port() const { return port_; }

private:
    static sockaddr_in loopback(std::uint16_t port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }

    int startConnect() const {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        const sockaddr_in address = loopback(port_);
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        return fd;
    }

    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::vector<int> fillers_;
};

}  // namespace scopa::testing
