// server-abuse: what one client staying within the frame budget can do to a
// running scopa-server, measured. Each case prints one line of figures.
//
//   server-abuse hoard --server HOST:PORT --pid PID [--clients N] [--seconds S]
//       N clients ask for friends as fast as the budget lets them and never
//       read (a client closed for it comes back at once); the server's
//       resident memory before and after.
//   server-abuse flood --server HOST:PORT [--seconds S] [--per-second R]
//       one client asks for 100 friends R times a second, reading its
//       answers; run `scopa-sim load` beside it for the relay meanwhile.
//   server-abuse lifecycle --server HOST:PORT [--rooms R] [--pairs P]
//       R rooms kept alive by dropped players' held seats, then P pairs
//       meeting through random joins and leaving; the time of one pair's
//       whole life. Run the server with --max-rooms-per-address 0
//       --max-player-ttl 3600 --frames-per-second 1000000 --frame-burst 1000000:
//       the pairs go as fast as the server answers.
//   server-abuse blackhole [--limit S]
//       a connect to an address that never answers: how long until it is
//       given up, and the longest frame-start poll meanwhile.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "support/black_hole.h"
#include "net/open_file_limit.h"
#include "net/server_address.h"
#include "net/tcp_client_transport.h"
#include "net/wire/frame_reader.h"
#include "net/wire/message_codec.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Resident memory of a process in KiB, or -1 when its status cannot be read or has no such line.
// The conversion skips the leading blanks and stops at the unit, so "VmRSS:   5120 kB" gives 5120.
long rssKib(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

// A blocking client of the wire protocol, enough for the cases here.
class Client {
public:
    // Connects at once and blocks until that succeeds or fails; the outcome is in ok().
    explicit Client(const net::ServerAddress& server) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(server.port);
        ::inet_pton(AF_INET, server.host.c_str(), &to.sin_addr);
        const int yes = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        ok_ = ::connect(fd_, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0;
    }
    ~Client() { ::close(fd_); }
    // The destructor closes the socket, so a copy would close the same descriptor twice.
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    bool ok() const { return ok_; }
    // Sends all the bytes, going on after partial writes. When the socket buffer is full it waits
    // up to 100 ms for room and tries again for as long as the connection holds. False means the
    // connection is gone.
    bool send(const Bytes& bytes) {
        std::size_t sent = 0;
        while (ok_ && sent < bytes.size()) {
            const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                sent += static_cast<std::size_t>(n);
            } else if (n < 0 && errno == EAGAIN) {
                pollfd entry{fd_, POLLOUT, 0};
                ::poll(&entry, 1, 100);
            } else {
                ok_ = false;
            }
        }
        return ok_;
    }
    bool send(const net::Request& request) { return send(net::wire::encodeFrame(request)); }
    // The next event of this type, skipping others; none on close or time-out.
    template <class E>
    std::optional<E> next(std::chrono::milliseconds wait = 10'000ms) {
        // The wait covers the whole search, not each read. Queued events are looked at first.
        // Those before the match are discarded for good, and those after it stay queued for the
        // next call.
        const auto deadline = Clock::now() + wait;
        while (ok_ && Clock::now() < deadline) {
            while (!events_.empty()) {
                net::Event event = std::move(events_.front());
                events_.erase(events_.begin());
                if (auto* match = std::get_if<E>(&event)) return *match;
            }
            readSome(deadline);
        }
        return std::nullopt;
    }
    // Reads whatever has arrived, without waiting.
    void drain() { readSome(Clock::now()); events_.clear(); }

private:
    // Waits for data until the deadline and reads once. A deadline already past gives a wait of
    // zero, a mere look, which is how drain uses it. A time-out leaves the connection as it was;
    // end of stream or a read error marks it closed.
    void readSome(Clock::time_point deadline) {
        pollfd entry{fd_, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (::poll(&entry, 1, static_cast<int>(std::max<long>(0, left))) <= 0) return;
        std::uint8_t buffer[65536];
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n <= 0) {
            ok_ = false;
            return;
        }
        reader_.feed({buffer, static_cast<std::size_t>(n)}, [&](const net::wire::FrameView& frame) {
            std::string error;
            // Control frames carry no event for the cases here and are passed over, as are frames
            // that do not decode.
            if (net::wire::isControl(frame.type)) return;
            if (auto event = net::wire::decodeEvent(frame, error)) events_.push_back(std::move(*event));
        });
    }

    int fd_ = -1;
    // Set by the constructor and cleared at the first failure. It is never set again, so coming
    // back takes a new Client.
    bool ok_ = false;
    net::wire::FrameReader reader_;
    std::vector<net::Event> events_;
};

// Opens a session and waits for the confirmation, up to the default ten seconds of next.
bool connect(Client& client, const std::string& tag, const std::string& userId) {
    return client.send(net::ConnectRequest{tag, userId, userId}) && client.next<net::ConnectedEvent>().has_value();
}

// One hundred different ids of 64 characters each, 58 letters and six digits, so a request carries
// 6,400 bytes of ids. Starting at 100000 keeps the number at six digits.
net::FindFriendsRequest hundredFriends() {
    net::FindFriendsRequest ask;
    for (int i = 0; i < 100; ++i) ask.userIds.push_back(std::string(58, 'F') + std::to_string(100000 + i));
    return ask;
}

// Command-line values keyed by flag name with its dashes. A value that is not a number, or a
// missing server address, throws, and main turns that into a message and exit status 2.
struct Flags {
    std::map<std::string, std::string> values;
    std::string text(const std::string& name, const std::string& fallback = "") const {
        const auto it = values.find(name);
        return it == values.end() ? fallback : it->second;
    }
    double number(const std::string& name, double fallback) const {
        const auto it = values.find(name);
        return it == values.end() ? fallback : std::stod(it->second);
    }
    net::ServerAddress server() const {
        const auto address = net::parseServerAddress(text("--server"));
        if (!address) throw std::invalid_argument("--server HOST:PORT is needed");
        return *address;
    }
};

// Each client has a thread of its own, while the calling thread samples the server's memory. The
// process id must belong to a process on this machine, because the figures come from /proc.
int hoard(const Flags& flags) {
    const auto server = flags.server();
    const int pid = static_cast<int>(flags.number("--pid", 0));
    const int clients = static_cast<int>(flags.number("--clients", 31));
    const double seconds = flags.number("--seconds", 30);
    const long before = rssKib(pid);
    // Encoded once and only read by the threads, so building the request does not slow the
    // sending.
    const Bytes ask = net::wire::encodeFrame(net::Request{hundredFriends()});
    std::vector<std::thread> threads;
    // One counter per thread, in a vector that is never resized, so the threads need no lock; the
    // sums are taken after the joins.
    std::vector<long> reconnects(static_cast<std::size_t>(clients), 0);
    const auto start = Clock::now();
    for (int c = 0; c < clients; ++c) {
        // The number is captured by value because c goes on changing while the threads run.
        threads.emplace_back([&, c] {
            while (secondsSince(start) < seconds) {
                Client client(server);
                if (!client.ok() || !connect(client, "1Hoard", "HOARDER" + std::to_string(c))) {
                    std::this_thread::sleep_for(100ms);
                    continue;
                }
                // The budget: a burst of 200, then 40 a second.
                int sent = 0;
                while (secondsSince(start) < seconds && client.send(ask)) {
                    // The first 150 go out without a pause, within the burst of 200. After that 26
                    // ms apart is about 38 a second, just under the 40 allowed.
                    if (++sent > 150) std::this_thread::sleep_for(26ms);
                }
                ++reconnects[static_cast<std::size_t>(c)];
            }
        });
    }
    long peak = before;
    while (secondsSince(start) < seconds) {
        // Sampled every 200 ms, so a shorter spike can be missed.
        peak = std::max(peak, rssKib(pid));
        std::this_thread::sleep_for(200ms);
    }
    for (auto& thread : threads) thread.join();
    long closed = 0;
    for (long n : reconnects) closed += n;
    std::printf("{\"case\":\"hoard\",\"clients\":%d,\"seconds\":%g,\"rss_kib_before\":%ld,\"rss_kib_peak\":%ld,"
                "\"rss_kib_after\":%ld,\"growth_mib\":%.1f,\"closed_by_server\":%ld}\n",
                clients, seconds, before, peak, rssKib(pid), (peak - before) / 1024.0, closed);
    return 0;
}

// One request is outstanding at a time: the next is sent only after the answer or a five-second
// wait. A server slower than the asked rate therefore lowers the rate instead of piling up
// requests.
int flood(const Flags& flags) {
    const auto server = flags.server();
    const double seconds = flags.number("--seconds", 30);
    const double perSecond = flags.number("--per-second", 39);
    Client client(server);
    if (!client.ok() || !connect(client, flags.text("--tag", "1Classica"), "FLOODER")) {
        std::cerr << "server-abuse: cannot connect\n";
        return 1;
    }
    const Bytes ask = net::wire::encodeFrame(net::Request{hundredFriends()});
    const auto start = Clock::now();
    const auto period = std::chrono::duration<double>(1.0 / perSecond);
    long sent = 0, answered = 0;
    double slowest = 0;
    while (secondsSince(start) < seconds && client.ok()) {
        const auto asked = Clock::now();
        client.send(ask);
        ++sent;
        if (client.next<net::FriendListEvent>(5000ms)) ++answered;
        // Waits that ran out count too, so a value near 5000 can mean that no answer came.
        slowest = std::max(slowest, secondsSince(asked) * 1000.0);
        // Each send is due at a fixed time from the start, so delays do not add up. At 39 a second
        // the 40th request is due after one second; a late loop does not sleep until it has caught
        // up.
        std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(period * sent));
    }
    std::printf("{\"case\":\"flood\",\"per_second\":%g,\"sent\":%ld,\"answered\":%ld,\"slowest_answer_ms\":%.2f,"
                "\"still_connected\":%s}\n",
                perSecond, sent, answered, slowest, client.ok() ? "true" : "false");
    return 0;
}

// Builds the held rooms first and starts the clock only afterwards, so the figure covers the pairs
// alone. Any step that fails ends the run with status 1, since an average over broken rounds would
// mean nothing.
int lifecycle(const Flags& flags) {
    const auto server = flags.server();
    const int rooms = static_cast<int>(flags.number("--rooms", 10));
    const int pairs = static_cast<int>(flags.number("--pairs", 1000));
    const std::string tag = "1Life";
    // Rooms whose only player dropped: the seat holds the room open.
    for (int r = 0; r < rooms; ++r) {
        // The client is destroyed at the end of each pass without a DisconnectRequest, so the
        // server sees a lost connection, not a player leaving.
        Client maker(server);
        if (!connect(maker, tag, "HELD" + std::to_string(r)) ||
            !maker.send(net::CreateRoomRequest{std::nullopt, net::RoomOptions{2, 3'600'000, true, true}}) ||
            !maker.next<net::JoinedRoomEvent>()) {
            std::cerr << "server-abuse: room " << r << " was not made\n";
            return 1;
        }
    }
    // Gives the server time to notice the dropped connections before the pairs start.
    std::this_thread::sleep_for(500ms);
    Client first(server), second(server);
    const auto failed = [](const char* step) {
        std::cerr << "server-abuse: a pair's " << step << " failed\n";
        return 1;
    };
    if (!connect(first, tag, "FIRST") || !connect(second, tag, "SECOND")) return failed("connect");
    const auto start = Clock::now();
    for (int p = 0; p < pairs; ++p) {
        first.send(net::JoinRandomRoomRequest{});
        // The first join has to fail, which shows that none of the held rooms is open to strangers
        // and that the previous pair's room is gone.
        if (!first.next<net::JoinFailedEvent>()) return failed("first random join");
        first.send(net::CreateRoomRequest{std::nullopt, net::RoomOptions{2, 10'000, true, true}});
        if (!first.next<net::JoinedRoomEvent>()) return failed("room");
        second.send(net::JoinRandomRoomRequest{});
        if (!second.next<net::JoinedRoomEvent>()) return failed("second random join");
        // Leaving on purpose ends the session; both connect again at once.
        first.send(net::DisconnectRequest{});
        second.send(net::DisconnectRequest{});
        // The same two sockets are used again. Events left over from the finished round are
        // skipped while next looks for the confirmation. This reconnect is part of the measured
        // time.
        if (!connect(first, tag, "FIRST") || !connect(second, tag, "SECOND")) return failed("connect again");
    }
    // The average per pair: 1,000 pairs in two seconds give 2.000 ms.
    std::printf("{\"case\":\"lifecycle\",\"rooms\":%d,\"pairs\":%d,\"ms_per_pair\":%.3f}\n", rooms, pairs,
                secondsSince(start) * 1000.0 / pairs);
    return 0;
}

// Polls the transport about once per frame, as a game would, until it closes by itself. Only the
// poll is timed, not the sleep, so the longest value is what a single frame would lose.
int blackhole(const Flags& flags) {
    const double limit = flags.number("--limit", 10);
    // Lives until the function returns, so the port stays occupied during the whole attempt.
    const scopa::testing::BlackHole hole;
    engine::Log log("blackhole");
    log.setStderrLevel(engine::LogLevel::Error);
    net::TcpClientOptions options;
    // The limit is given in seconds and may be a fraction: 2.5 becomes 2500 ms.
    options.connectTimeout = std::chrono::milliseconds(static_cast<long>(limit * 1000));
    const auto start = Clock::now();
    auto transport = net::openTcpConnection({"127.0.0.1", hole.port()}, log, options);
    transport->send(net::ConnectRequest{"1Classica", "MARCO", "Marco"});
    double longestPollMs = 0;
    long polls = 0;
    // Three times the limit ends the loop even if the transport never gives up: with 10 it stops
    // after about 30 s and reports "still open".
    while (transport->isOpen() && secondsSince(start) < limit * 3) {
        const auto before = Clock::now();
        transport->poll();
        longestPollMs = std::max(longestPollMs, secondsSince(before) * 1000.0);
        ++polls;
        std::this_thread::sleep_for(16ms);  // a frame
    }
    std::printf("{\"case\":\"blackhole\",\"limit_s\":%g,\"gave_up_after_s\":%.3f,\"polls\":%ld,\"longest_poll_ms\":%.3f,"
                "\"cause\":\"%s\"}\n",
                limit, secondsSince(start), polls, longestPollMs,
                transport->isOpen() ? "still open" : net::toString(transport->closeCause()));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: server-abuse hoard|flood|lifecycle|blackhole [--flag value]...\n";
        return 2;
    }
    Flags flags;
    // Arguments are taken in pairs, so a last flag without a value is ignored, and a repeated flag
    // keeps its last value. Names are not checked; an unknown one has no effect.
    for (int i = 2; i + 1 < argc; i += 2) flags.values[argv[i]] = argv[i + 1];
    // Raised before any case runs, because hoard holds one socket per client at the same time.
    net::raiseOpenFileLimit();
    const std::string which = argv[1];
    try {
        if (which == "hoard") return hoard(flags);
        if (which == "flood") return flood(flags);
        if (which == "lifecycle") return lifecycle(flags);
        if (which == "blackhole") return blackhole(flags);
    } catch (const std::exception& error) {
        std::cerr << "server-abuse: " << error.what() << '\n';
        return 2;
    }
    std::cerr << "server-abuse: no case '" << which << "'\n";
    return 2;
}
