/*
 * Turns a host and port into socket addresses, at once for numeric hosts and on a detached thread
 * for names. The thread leaves its answer in a block it shares with the look-up, and poll() moves
 * it from there into ready_, which serves later polls.
 */
#include "net/name_lookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>

#include <cstring>
#include <mutex>
#include <thread>

namespace net {

// Owned jointly by the look-up and its thread, so it lasts until both are done with it. The mutex
// guards answer, written by one and read by the other.
struct NameLookup::Shared {
    std::mutex mutex;
    std::optional<Answer> answer;
};

namespace {

NameLookup::Answer resolve(const std::string& host, std::uint16_t port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // Asks for address families this machine has configured, and takes the port as digits without
    // a service look-up.
    hints.ai_flags = AI_ADDRCONFIG | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const int error = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
    NameLookup::Answer answer;
    if (error != 0) {
        answer.error = ::gai_strerror(error);
        return answer;
    }
    for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
        SocketAddress address;
        // Copied out because freeaddrinfo releases the whole list.
        std::memcpy(&address.bytes, entry->ai_addr, entry->ai_addrlen);
        address.length = entry->ai_addrlen;
        answer.addresses.push_back(address);
    }
    ::freeaddrinfo(found);
    if (answer.addresses.empty()) answer.error = "no address";
    return answer;
}

}  // namespace

std::optional<SocketAddress> numericAddress(const std::string& host, std::uint16_t port) {
    SocketAddress address;
    // Both views lie over the same zeroed storage; the family that parses fills in its own fields
    // and length.
    auto& v4 = reinterpret_cast<sockaddr_in&>(address.bytes);
    auto& v6 = reinterpret_cast<sockaddr_in6&>(address.bytes);
    if (::inet_pton(AF_INET, host.c_str(), &v4.sin_addr) == 1) {
        v4.sin_family = AF_INET;
        v4.sin_port = htons(port);
        address.length = sizeof v4;
        return address;
    }
    if (::inet_pton(AF_INET6, host.c_str(), &v6.sin6_addr) == 1) {
        v6.sin6_family = AF_INET6;
        v6.sin6_port = htons(port);
        address.length = sizeof v6;
        return address;
    }
    return std::nullopt;
}

NameLookup::NameLookup(const std::string& host, std::uint16_t port) : shared_(std::make_shared<Shared>()) {
    if (auto address = numericAddress(host, port)) {
        ready_ = Answer{{*address}, ""};
        return;
    }
    try {
        // Host, port and the shared block are captured by value: the thread may outlive the
        // caller's string and this object.
        std::thread([shared = shared_, host, port] {
            Answer answer = resolve(host, port);
            const std::lock_guard lock(shared->mutex);
            shared->answer = std::move(answer);
        }).detach();
    } catch (const std::system_error& error) {
        ready_ = Answer{{}, std::string("cannot start the name look-up: ") + error.what()};
    }
}

NameLookup::~NameLookup() = default;

std::optional<NameLookup::Answer> NameLookup::poll() {
    if (!ready_) {
        const std::lock_guard lock(shared_->mutex);
        // Stays empty until the thread has written. Once filled, ready_ is kept, so the moved-from
        // answer is not read again.
        ready_ = std::move(shared_->answer);
    }
    return ready_;
}

}  // namespace net
