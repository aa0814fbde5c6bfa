// bare-relay: the least a relay of this protocol can do, as the yardstick for
// scopa-server's own relay path. One thread, one level-triggered epoll set,
// rooms of two, and of the protocol only what `scopa-sim load` needs: Connect,
// JoinRandomRoom, CreateRoom and Rpc, which is rewritten into RpcDelivered
// byte by byte and passed to the other seat. No limits, no keep-alives, no
// checks beyond the length prefix: it measures the system calls and the
// loopback, which every relay pays, and nothing else.
//
//   bare-relay [--rooms HOST:PORT]     prints "rooms listening on HOST:PORT"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <iostream>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "net/open_file_limit.h"
#include "net/server_address.h"
#include "net/wire/frame_type.h"
#include "net/wire/limits.h"
#include "net/wire/message_codec.h"

namespace {

using net::wire::FrameType;

// One client, known everywhere by its slot, the index into connections_. Bytes wait in `in` until
// they make a whole frame, and in `out` until the socket takes them, with outSent marking how far
// it got. `dirty` means the slot is listed in dirty_, and waitingToWrite that epoll has been asked
// for EPOLLOUT.
struct Connection {
    int fd = -1;
    int peer = -1;   // the other seat's slot
    int actor = 0;   // 1 made the room, 2 joined it
    std::string tag;
    std::vector<std::uint8_t> in;
    std::vector<std::uint8_t> out;
    std::size_t outSent = 0;
    bool dirty = false;
    bool waitingToWrite = false;
};

// Each pass of run() handles a set of ready sockets, and their frames only append to output
// buffers. The buffers are written at the end of the pass, so several frames for one client can
// share a send.
class BareRelay {
public:
    explicit BareRelay(int listener) : listener_(listener) {
        epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
        watch(listener_, EPOLLIN, -1, EPOLL_CTL_ADD);
    }

    [[noreturn]] void run() {
        std::array<epoll_event, 256> ready;
        while (true) {
            // A failed wait gives -1, so the loop below does nothing and the next pass waits
            // again.
            const int n = ::epoll_wait(epoll_, ready.data(), ready.size(), -1);
            for (int i = 0; i < n; ++i) {
                const int slot = static_cast<int>(ready[i].data.u64);
                if (slot < 0 || ready[i].data.u64 == kListener) {
                    acceptAll();
                    continue;
                }
                // A hang-up or error is handled by reading too: the read then reports it and the
                // slot is dropped. While these events are handled a slot is dropped only by its
                // own event, so a later entry never names an empty one.
                if (ready[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR)) readFrom(slot);
                // readFrom may just have dropped the slot, so it is looked up again.
                if ((ready[i].events & EPOLLOUT) && connections_[slot]) flush(slot);
            }
            // A slot can be dropped after it was listed, hence the check for null. Neither flush
            // nor drop adds to dirty_, so the list does not change under this loop.
            for (int slot : dirty_) {
                if (connections_[slot]) {
                    connections_[slot]->dirty = false;
                    // A socket that was full is left to its EPOLLOUT event; another send now would
                    // most likely fail again.
                    if (!connections_[slot]->waitingToWrite) flush(slot);
                }
            }
            dirty_.clear();
        }
    }

private:
    static constexpr std::uint64_t kListener = ~std::uint64_t{0};

    void watch(int fd, std::uint32_t events, int slot, int operation) {
        epoll_event entry{};
        entry.events = events;
        entry.data.u64 = slot < 0 ? kListener : static_cast<std::uint64_t>(slot);
        ::epoll_ctl(epoll_, operation, fd, &entry);
    }

    // Accepts until accept4 fails, which on this non-blocking listener is how an empty queue
    // shows.
    void acceptAll() {
        while (true) {
            const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) return;
            const int yes = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
            // The slot freed last is used first, and the vector grows only when none is free.
            int slot = static_cast<int>(connections_.size());
            if (!free_.empty()) {
                slot = free_.back();
                free_.pop_back();
            } else {
                connections_.emplace_back();
            }
            connections_[slot] = std::make_unique<Connection>();
            connections_[slot]->fd = fd;
            watch(fd, EPOLLIN, slot, EPOLL_CTL_ADD);
        }
    }

    // Reads once, at most 64 KB. The epoll set is level-triggered, so anything left is reported
    // again by the next wait.
    void readFrom(int slot) {
        Connection& c = *connections_[slot];
        const ssize_t n = ::read(c.fd, buffer_.data(), buffer_.size());
        if (n < 0 && errno == EAGAIN) return;
        if (n <= 0) {
            drop(slot);
            return;
        }
        c.in.insert(c.in.end(), buffer_.data(), buffer_.data() + n);
        std::size_t at = 0;
        // A frame is a four-byte big-endian length, a version byte, a type byte and the payload,
        // and the length counts all but itself. With length 7 the frame takes 11 bytes, and its
        // payload is the 5 bytes from offset 6.
        while (c.in.size() - at >= 4) {
            const std::uint32_t length = std::uint32_t{c.in[at]} << 24 | std::uint32_t{c.in[at + 1]} << 16 |
                                         std::uint32_t{c.in[at + 2]} << 8 | c.in[at + 3];
            if (c.in.size() - at < 4 + length) break;
            onFrame(slot, static_cast<FrameType>(c.in[at + 5]), c.in.data() + at + 6, length - 2);
            // A Disconnect frame has destroyed the connection, and `c` with it, so not even the
            // loop condition may be evaluated again.
            if (!connections_[slot]) return;
            at += 4 + length;
        }
        // Erased once for all the frames handled; an incomplete one moves to the front and waits
        // for its remaining bytes.
        c.in.erase(c.in.begin(), c.in.begin() + static_cast<std::ptrdiff_t>(at));
    }

    void send(int slot, const net::Event& event) {
        net::wire::appendFrame(connections_[slot]->out, event);
        markDirty(slot);
    }

    void markDirty(int slot) {
        if (connections_[slot]->dirty) return;
        connections_[slot]->dirty = true;
        dirty_.push_back(slot);
    }

    // Two big-endian length bytes, then the characters: 0, 3, a, b, c reads as "abc".
    static std::string readName(const std::uint8_t* at) {
        const std::size_t length = std::size_t{at[0]} << 8 | at[1];
        return std::string(reinterpret_cast<const char*>(at + 2), length);
    }

    void onFrame(int slot, FrameType type, const std::uint8_t* payload, std::size_t size) {
        Connection& c = *connections_[slot];
        switch (type) {
            case FrameType::Connect:
                // Only clients with the same tag are paired, since it is the key into waiting_.
                c.tag = readName(payload);
                send(slot, net::ConnectedEvent{});
                break;
            case FrameType::JoinRandomRoom: {
                auto& waiting = waiting_[c.tag];
                if (waiting.empty()) {
                    send(slot, net::JoinFailedEvent{net::JoinOperation::JoinRandomRoom, net::failure::kNoRoomAvailable,
                                                    "no open room to join"});
                    break;
                }
                // The oldest room is filled first. Its maker is still connected, because drop()
                // takes a slot out of the queue.
                const int master = waiting.front();
                waiting.pop_front();
                c.peer = master;
                c.actor = 2;
                connections_[master]->peer = slot;
                const net::Player first{1, "M", "m"}, second{2, "G", "g"};
                // The room is named after its maker's slot, so both seats are told the same name:
                // slot 5 makes "r5".
                send(slot, net::JoinedRoomEvent{"r" + std::to_string(master), {2, 10'000, true, true},
                                                {first, second}, 1, 2, "", 0, false, {}});
                send(master, net::PlayerEnteredEvent{second});
                break;
            }
            case FrameType::CreateRoom:
                c.actor = 1;
                waiting_[c.tag].push_back(slot);
                send(slot, net::JoinedRoomEvent{"r" + std::to_string(slot), {2, 10'000, true, true},
                                                {net::Player{1, "M", "m"}}, 1, 1, "", 0, false, {}});
                break;
            case FrameType::Rpc: {
                // With the other seat empty or gone, the call is discarded without an answer.
                if (c.peer < 0 || !connections_[c.peer]) break;
                // Request: viewId, name, target, arguments. Event: sender,
                // viewId, name, arguments.
                const std::size_t nameEnd = 4 + 2 + (std::size_t{payload[4]} << 8 | payload[5]);
                // Version and type, a four-byte sender, and the payload less its target byte. A
                // name of 11 letters puts nameEnd at 17, so a payload of 30 bytes gives length 35:
                // 10 header bytes, 17 up to the name's end and 12 of arguments, 39 with the
                // prefix.
                const std::size_t length = 2 + 4 + (size - 1);
                std::vector<std::uint8_t>& out = connections_[c.peer]->out;
                const std::uint8_t header[] = {
                    static_cast<std::uint8_t>(length >> 24), static_cast<std::uint8_t>(length >> 16),
                    static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length),
                    net::wire::kProtocolVersion, static_cast<std::uint8_t>(FrameType::RpcDelivered),
                    0, 0, 0, static_cast<std::uint8_t>(c.actor)};
                out.insert(out.end(), std::begin(header), std::end(header));
                out.insert(out.end(), payload, payload + nameEnd);
                // Starts one byte late to leave out the target: whatever it asked for, the call
                // goes to the other seat alone.
                out.insert(out.end(), payload + nameEnd + 1, payload + size);
                markDirty(c.peer);
                break;
            }
            case FrameType::Disconnect:
                drop(slot);
                break;
            default:
                break;  // keep-alives and everything the load does not use
        }
    }

    void flush(int slot) {
        Connection& c = *connections_[slot];
        while (c.outSent < c.out.size()) {
            const ssize_t n = ::send(c.fd, c.out.data() + c.outSent, c.out.size() - c.outSent, MSG_NOSIGNAL);
            if (n < 0 && errno == EAGAIN) {
                // The unsent rest stays in `out`, where later frames queue behind it, and the next
                // EPOLLOUT resumes at outSent.
                if (!c.waitingToWrite) watch(c.fd, EPOLLIN | EPOLLOUT, slot, EPOLL_CTL_MOD);
                c.waitingToWrite = true;
                return;
            }
            if (n < 0) {
                drop(slot);
                return;
            }
            c.outSent += static_cast<std::size_t>(n);
        }
        c.out.clear();
        c.outSent = 0;
        // A writable socket would otherwise be reported by every wait, and the loop would spin.
        if (c.waitingToWrite) watch(c.fd, EPOLLIN, slot, EPOLL_CTL_MOD);
        c.waitingToWrite = false;
    }

    void drop(int slot) {
        Connection& c = *connections_[slot];
        // Unlinks the other seat first, so that it cannot relay to a stranger who is later given
        // this slot.
        if (c.peer >= 0 && connections_[c.peer]) connections_[c.peer]->peer = -1;
        auto& waiting = waiting_[c.tag];
        std::erase(waiting, slot);
        ::close(c.fd);
        // Ends the life of `c`, so everything that needs its fields comes before this.
        connections_[slot].reset();
        free_.push_back(slot);
    }

    int listener_;
    int epoll_;
    // Null where a slot is free.
    std::vector<std::unique_ptr<Connection>> connections_;
    std::vector<int> free_;
    std::vector<int> dirty_;
    // By tag, the slots of makers whose second seat is empty, oldest first.
    std::unordered_map<std::string, std::deque<int>> waiting_;
    std::array<std::uint8_t, 64 * 1024> buffer_{};
};

}  // namespace

int main(int argc, char** argv) {
    // Port 0 lets the system choose one; getsockname below finds out which.
    std::string where = "127.0.0.1:0";
    if (argc == 3 && std::string(argv[1]) == "--rooms") {
        where = argv[2];
    } else if (argc != 1) {
        std::cerr << "usage: bare-relay [--rooms HOST:PORT]\n";
        return 2;
    }
    const auto colon = where.rfind(':');
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(std::stoi(where.substr(colon + 1))));
    if (::inet_pton(AF_INET, where.substr(0, colon).c_str(), &address.sin_addr) != 1) {
        std::cerr << "bare-relay: an IPv4 address is needed, got '" << where << "'\n";
        return 2;
    }
    // Each client takes a file descriptor, so the limit is raised before any are accepted.
    net::raiseOpenFileLimit();
    ::signal(SIGPIPE, SIG_IGN);
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int yes = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, SOMAXCONN) != 0) {
        std::cerr << "bare-relay: cannot listen on " << where << ": " << std::strerror(errno) << '\n';
        return 1;
    }
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    // Printed once the socket listens, and flushed by endl, so whoever reads the line can connect
    // at once.
    std::cout << "rooms listening on " << where.substr(0, colon) << ':' << ntohs(address.sin_port) << std::endl;
    BareRelay(listener).run();
}
