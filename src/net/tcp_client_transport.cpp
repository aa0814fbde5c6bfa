/*
 * Carries requests and events over one non-blocking TCP connection that moves forward only when
 * its owner calls poll(). send() appends frames to out_, write() hands them to the socket, and
 * read() passes incoming bytes through the frame reader to take(), which collects the events that
 * poll() returns. Whatever ends the link goes through close(), which keeps the first cause. The
 * functions at the end give a device's RoomClient the means to open such connections, or probe a
 * server once and wait for the result.
 */
#include "net/tcp_client_transport.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <random>
#include <cerrno>
#include <cstring>
#include <thread>

#include "engine/device.h"
#include "engine/log.h"
#include "net/first_reachable.h"
#include "net/name_lookup.h"
#include "net/room_client.h"
#include "net/wire/byte_writer.h"
#include "net/wire/frame_reader.h"
#include "net/wire/message_codec.h"

namespace net {
namespace {

using Clock = std::chrono::steady_clock;

// The longest a destroyed transport waits for the socket to take its last
// bytes, the goodbye among them.
constexpr std::chrono::milliseconds kGoodbyeFlush{500};

std::string describe(const ServerAddress& address) { return address.host + ":" + std::to_string(address.port); }

// poll() reports errors and hang-ups even when not asked for them, so a connect that failed counts
// as ready too. A timeout of 0 only looks and does not wait.
bool ready(int fd, short events, std::chrono::milliseconds timeout) {
    pollfd entry{fd, events, 0};
    return ::poll(&entry, 1, static_cast<int>(timeout.count())) > 0;
}

// The steps of reaching the server, none of which may wait: the name is
// looked up, then each of its addresses is tried in turn, each connect being
// finished at a later poll. All of it within the connect limit.
class TcpClientTransport : public ClientTransport {
public:
    // Makes no socket yet. The connect limit runs from here, so time spent before the first poll()
    // counts against it.
    TcpClientTransport(const ServerAddress& address, engine::Log& log, TcpClientOptions options)
        : log_(log), options_(options), server_(describe(address)), lookup_(address.host, address.port),
          deadline_(Clock::now() + options.connectTimeout) {}

    ~TcpClientTransport() override {
        // Only an open link is flushed; requests still waiting for a connect are dropped with the
        // transport.
        if (state_ == State::Open) {
            const auto deadline = Clock::now() + kGoodbyeFlush;
            // write() may close the link on an error, so the state is tested again on each round.
            while (unsent() > 0 && state_ == State::Open && Clock::now() < deadline) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
                if (!ready(fd_, POLLOUT, left)) break;
                write();
            }
            if (fd_ >= 0) ::shutdown(fd_, SHUT_WR);
        }
        closeSocket();
    }

    // Takes requests from construction on and drops them silently once closed. What the socket
    // does not accept now stays in out_ for the next poll().
    void send(Request request) override {
        if (state_ == State::Closed) return;
        try {
            wire::appendFrame(out_, request);
        } catch (const wire::EncodeError& tooBig) {
            // Leaving the request out would leave the game waiting for an
            // answer that never comes; a closed link it knows how to handle.
            log_.error(std::string("room server: cannot send a request: ") + tooBig.what());
            close(DisconnectCause::ConnectionLost);
            return;
        }
        // Before the link is open, requests wait for it.
        if (state_ == State::Open) write();
    }

    std::vector<Event> poll() override {
        std::vector<Event> events;
        // A connect that completes here falls through to write(), so the requests that waited for
        // it go out in this same call.
        if (state_ == State::LookingUp || state_ == State::Connecting) advanceConnect();
        if (state_ != State::Open) return events;
        write();
        read(events);
        // Events decoded before the link closed are still handed over.
        if (state_ != State::Open) return events;
        const auto now = Clock::now();
        // With a timeout of 9000 ms, a keep-alive is sent once nothing has been written for 3000
        // ms, and the link is given up after more than 9000 ms without a byte from the server.
        // Ordinary requests also move lastSent_, so a busy link needs no keep-alives.
        if (now - lastHeard_ > options_.keepAliveTimeout) {
            log_.warning("room server: heard nothing for " + std::to_string(options_.keepAliveTimeout.count()) +
                         " ms, taking it for gone");
            close(DisconnectCause::ConnectionLost);
        } else if (now - lastSent_ >= options_.keepAliveTimeout / 3) {
            wire::appendControlFrame(out_, wire::FrameType::KeepAlive);
            write();
        }
        return events;
    }

    // Already true while the name is looked up and the connect is pending; connected() tells those
    // apart from a usable link.
    bool isOpen() const override { return state_ != State::Closed; }
    // Means something only once isOpen() is false; until then it holds its initial value.
    DisconnectCause closeCause() const override { return cause_; }

    // A reset rather than an orderly close: the kernel drops what it still
    // holds to send, and the server reads a broken connection.
    void breakLink() override {
        // There is no socket yet while the name is being looked up.
        if (fd_ >= 0) {
            const linger abort{1, 0};
            ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        }
        out_.clear();
        outSent_ = 0;
        close(DisconnectCause::ConnectionLost);
    }

    // Why reaching the server failed, once it has.
    const std::string& failure() const { return failure_; }
    bool connected() const { return state_ == State::Open; }

private:
    // States only move forward and Closed is final. Between calls, fd_ is a socket in Connecting
    // and Open, and -1 in the other two.
    enum class State { LookingUp, Connecting, Open, Closed };

    std::size_t unsent() const { return out_.size() - outSent_; }

    void advanceConnect() {
        if (state_ == State::LookingUp) {
            // A failed lookup needs no branch of its own: with no addresses to try, tryNextAddress
            // fails at once with the lookup's error.
            if (auto answer = lookup_.poll()) {
                addresses_ = std::move(answer->addresses);
                lastError_ = answer->error;
                state_ = State::Connecting;
                tryNextAddress();
            }
        } else if (ready(fd_, POLLOUT, std::chrono::milliseconds{0})) {
            // Being writable only says that the connect has ended; SO_ERROR says how, with 0 for
            // success.
            int error = 0;
            socklen_t length = sizeof error;
            ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length);
            if (error == 0) {
                state_ = State::Open;
                // Both clocks must start here, or the first keep-alive check would measure silence
                // from the clock's epoch.
                lastHeard_ = lastSent_ = Clock::now();
                return;
            }
            lastError_ = std::strerror(error);
            tryNextAddress();
        }
        // Tested last, so a connect that succeeds in this very call wins over the deadline.
        // tryNextAddress may have closed the transport already, hence the look at the state.
        if ((state_ == State::LookingUp || state_ == State::Connecting) && Clock::now() >= deadline_) {
            fail("no answer within " + std::to_string(options_.connectTimeout.count()) + " ms");
        }
    }

    // Starts a connect to the next address; the first that is not refused
    // at once waits for its answer.
    void tryNextAddress() {
        // Drops the socket of the address that just failed. nextAddress_ never goes back, so an
        // address is tried at most once.
        closeSocket();
        while (nextAddress_ < addresses_.size()) {
            const SocketAddress& address = addresses_[nextAddress_++];
            fd_ = ::socket(address.bytes.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (fd_ < 0) {
                lastError_ = std::string("cannot make a socket: ") + std::strerror(errno);
                continue;
            }
            // Without this, small frames could be held back until earlier data is acknowledged.
            const int yes = 1;
            ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
            // A connect that succeeds at once also stays in Connecting; the next poll() finds it
            // writable and opens the link.
            if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address.bytes), address.length) == 0 ||
                errno == EINPROGRESS) {
                return;  // advanceConnect hears how it ends
            }
            // Read before closeSocket, whose own call may change errno.
            lastError_ = std::strerror(errno);
            closeSocket();
        }
        fail(lastError_.empty() ? "no address" : lastError_);
    }

    // The end of every failed attempt to reach the server; the reason is kept for
    // unreachableReason.
    void fail(const std::string& why) {
        failure_ = why;
        log_.warning("room server " + server_ + ": " + why);
        close(DisconnectCause::ServiceUnreachable);
    }

    // Sends as much as the socket takes. If 600 of 1000 bytes go out, outSent_ becomes 600 and the
    // next call resumes there; out_ is emptied only when all of it has gone.
    void write() {
        while (unsent() > 0) {
            // Without MSG_NOSIGNAL, writing to a link the server has closed would raise SIGPIPE,
            // which by default ends the process.
            const ssize_t n = ::send(fd_, out_.data() + outSent_, unsent(), MSG_NOSIGNAL);
            if (n < 0) {
                if (errno == EINTR) continue;
                if (errno == EAGAIN || errno == EWOULDBLOCK) return;
                log_.warning(std::string("room server: writing failed: ") + std::strerror(errno));
                close(DisconnectCause::ConnectionLost);
                return;
            }
            outSent_ += static_cast<std::size_t>(n);
            lastSent_ = Clock::now();
        }
        out_.clear();
        outSent_ = 0;
    }

    // Reads until the socket has nothing more. A result of 0 is the server closing its side, which
    // without a going-away frame counts as a lost connection.
    void read(std::vector<Event>& events) {
        while (state_ == State::Open) {
            const ssize_t n = ::read(fd_, in_.data(), in_.size());
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                if (n < 0) log_.warning(std::string("room server: reading failed: ") + std::strerror(errno));
                close(DisconnectCause::ConnectionLost);
                return;
            }
            // Any bytes count as a sign of life, even part of a frame.
            lastHeard_ = Clock::now();
            reader_.feed({in_.data(), static_cast<std::size_t>(n)}, [&](const wire::FrameView& frame) { take(frame, events); });
            if (reader_.bad()) {
                log_.error("room server: bad frame: " + reader_.error());
                close(DisconnectCause::ConnectionLost);
            }
        }
    }

    void take(const wire::FrameView& frame, std::vector<Event>& events) {
        // Its arrival has already moved lastHeard_ in read(), which is all it is for.
        if (frame.type == wire::FrameType::KeepAlive) return;
        if (frame.type == wire::FrameType::GoingAway) {
            log_.info("room server: going away");
            // Closing now records this cause before the end of the stream could be read as a lost
            // connection.
            close(DisconnectCause::ServerGoingAway);
            reader_.stop();
            return;
        }
        std::string error;
        if (auto event = wire::decodeEvent(frame, error)) {
            events.push_back(std::move(*event));
            return;
        }
        log_.error("room server: bad frame: " + error);
        close(DisconnectCause::ConnectionLost);
        reader_.stop();
    }

    // The first cause stands: later calls return early, so callers need not check whether the link
    // is closed already.
    void close(DisconnectCause cause) {
        if (state_ == State::Closed) return;
        state_ = State::Closed;
        cause_ = cause;
        closeSocket();
    }

    void closeSocket() {
        if (fd_ >= 0) ::close(fd_);
        // Marks the socket as gone, so that a second call, such as the destructor's after close(),
        // does not close a descriptor number that may have been reused.
        fd_ = -1;
    }

    // Held by reference: the log must outlive the transport.
    engine::Log& log_;
    TcpClientOptions options_;
    std::string server_;
    NameLookup lookup_;
    std::vector<SocketAddress> addresses_;
    std::size_t nextAddress_ = 0;
    // Why the latest address or the lookup failed; it becomes failure_ only when no address is
    // left.
    std::string lastError_;
    std::string failure_;
    Clock::time_point deadline_;
    int fd_ = -1;
    State state_ = State::LookingUp;
    DisconnectCause cause_ = DisconnectCause::ConnectionLost;
    Clock::time_point lastHeard_, lastSent_;
    std::vector<std::uint8_t> out_;
    // How many bytes at the front of out_ the socket has taken; never more than out_ holds.
    std::size_t outSent_ = 0;
    wire::FrameReader reader_;
    std::array<std::uint8_t, 16 * 1024> in_{};
};

}  // namespace

// Returns before anything is connected; the outcome shows through later calls of poll().
std::unique_ptr<ClientTransport> openTcpConnection(const ServerAddress& address, engine::Log& log,
                                                   TcpClientOptions options) {
    return std::make_unique<TcpClientTransport>(address, log, options);
}

void connectToServer(engine::Device& device, ServerAddress address, TcpClientOptions options) {
    connectToServers(device, {std::move(address)}, options);
}

void connectToServers(engine::Device& device, std::vector<ServerAddress> nodes, TcpClientOptions options) {
    // The device is captured by reference and must outlive both functions given to the client; the
    // options are copied.
    const OpenNode open = [&device, options](const ServerAddress& node) {
        return openTcpConnection(node, device.log(), options);
    };
    RoomClient& client = roomClient(device);
    client.useTransport([&device, nodes = std::move(nodes), open] {
        // From a random node, so that clients spread over them; not the
        // device's generator, whose draws a seeded game replays.
        std::vector<ServerAddress> order = nodes;
        // With nodes A, B, C and a draw of 1 the order is B, C, A. The list must not be empty, as
        // the draw is taken modulo its size.
        const auto first = std::random_device{}() % order.size();
        std::rotate(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(first), order.end());
        return openFirstReachable(std::move(order), open, device.log());
    });
    client.followRedirects(open);
}

// Blocks the caller, for about the limit at most, and returns nothing when the server was reached.
std::optional<std::string> unreachableReason(const ServerAddress& address, std::chrono::milliseconds limit) {
    engine::Log quiet("probe");
    quiet.setStderrLevel(engine::LogLevel::Error);  // the caller tells the reason its own way
    TcpClientTransport probe(address, quiet, TcpClientOptions{limit, limit});
    // Ends without a time check of its own, because the probe closes itself at its connect
    // deadline.
    while (probe.isOpen() && !probe.connected()) {
        probe.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds{5});
    }
    if (probe.connected()) return std::nullopt;
    return probe.failure();
}

}  // namespace net
