#include "net/tcp_client_transport.h"

#include <poll.h>
#include <sys/socket.h>

#include <array>
#include <cstring>

#include <asio/connect.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>

#include "engine/device.h"
#include "engine/log.h"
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

class TcpClientTransport : public ClientTransport {
public:
    TcpClientTransport(engine::Log& log, TcpClientOptions options) : log_(log), options_(options) {}

    ~TcpClientTransport() override {
        if (state_ != State::Open) return;
        const auto deadline = Clock::now() + kGoodbyeFlush;
        while (unsent() > 0 && state_ == State::Open && Clock::now() < deadline) {
            if (!waitFor(POLLOUT, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()))) break;
            write();
        }
        std::error_code ignored;
        socket_.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    }

    // False when the connection was refused at once.
    bool start(const asio::ip::tcp::endpoint& endpoint) {
        std::error_code error;
        socket_.open(endpoint.protocol(), error);
        if (!error) socket_.non_blocking(true, error);
        if (!error) socket_.set_option(asio::ip::tcp::no_delay(true), error);
        if (error) {
            log_.warning("room server: cannot make a socket: " + error.message());
            return false;
        }
        startedAt_ = lastHeard_ = lastSent_ = Clock::now();
        socket_.connect(endpoint, error);
        if (!error) {
            state_ = State::Open;
        } else if (error == asio::error::in_progress || error == asio::error::would_block) {
            state_ = State::Connecting;
        } else {
            log_.warning("room server " + endpoint.address().to_string() + ": " + error.message());
            return false;
        }
        return true;
    }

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
        if (state_ == State::Open) write();
    }

    std::vector<Event> poll() override {
        std::vector<Event> events;
        if (state_ == State::Connecting) finishConnect();
        if (state_ != State::Open) return events;
        write();
        read(events);
        if (state_ != State::Open) return events;
        const auto now = Clock::now();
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

    bool isOpen() const override { return state_ != State::Closed; }
    DisconnectCause closeCause() const override { return cause_; }

private:
    enum class State { Connecting, Open, Closed };

    std::size_t unsent() const { return out_.size() - outSent_; }

    bool waitFor(short events, std::chrono::milliseconds timeout) {
        pollfd entry{socket_.native_handle(), events, 0};
        return ::poll(&entry, 1, static_cast<int>(timeout.count())) > 0;
    }

    void finishConnect() {
        if (!waitFor(POLLOUT, std::chrono::milliseconds{0})) {
            if (Clock::now() - startedAt_ > options_.keepAliveTimeout) {
                log_.warning("room server: no answer to the connection");
                close(DisconnectCause::ServiceUnreachable);
            }
            return;
        }
        int error = 0;
        socklen_t length = sizeof error;
        ::getsockopt(socket_.native_handle(), SOL_SOCKET, SO_ERROR, &error, &length);
        if (error != 0) {
            log_.warning(std::string("room server: ") + std::strerror(error));
            close(DisconnectCause::ServiceUnreachable);
            return;
        }
        state_ = State::Open;
        lastHeard_ = Clock::now();
    }

    void write() {
        while (unsent() > 0) {
            std::error_code error;
            const std::size_t n = socket_.write_some(asio::buffer(out_.data() + outSent_, unsent()), error);
            if (error == asio::error::would_block) return;
            if (error) {
                log_.warning("room server: writing failed: " + error.message());
                close(DisconnectCause::ConnectionLost);
                return;
            }
            outSent_ += n;
            lastSent_ = Clock::now();
        }
        out_.clear();
        outSent_ = 0;
    }

    void read(std::vector<Event>& events) {
        while (state_ == State::Open) {
            std::error_code error;
            const std::size_t n = socket_.read_some(asio::buffer(in_), error);
            if (error == asio::error::would_block) return;
            if (error) {
                if (error != asio::error::eof) log_.warning("room server: reading failed: " + error.message());
                close(DisconnectCause::ConnectionLost);
                return;
            }
            lastHeard_ = Clock::now();
            reader_.feed({in_.data(), n}, [&](const wire::FrameView& frame) { take(frame, events); });
            if (reader_.bad()) {
                log_.error("room server: bad frame: " + reader_.error());
                close(DisconnectCause::ConnectionLost);
            }
        }
    }

    void take(const wire::FrameView& frame, std::vector<Event>& events) {
        if (frame.type == wire::FrameType::KeepAlive) return;
        if (frame.type == wire::FrameType::GoingAway) {
            log_.info("room server: going away");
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

    void close(DisconnectCause cause) {
        if (state_ == State::Closed) return;
        state_ = State::Closed;
        cause_ = cause;
        std::error_code ignored;
        socket_.close(ignored);
    }

    engine::Log& log_;
    TcpClientOptions options_;
    // Only for the socket's own service: nothing ever runs it.
    asio::io_context io_{1};
    asio::ip::tcp::socket socket_{io_};
    State state_ = State::Closed;
    DisconnectCause cause_ = DisconnectCause::ConnectionLost;
    Clock::time_point startedAt_, lastHeard_, lastSent_;
    std::vector<std::uint8_t> out_;
    std::size_t outSent_ = 0;
    wire::FrameReader reader_;
    std::array<std::uint8_t, 16 * 1024> in_{};
};

}  // namespace

std::unique_ptr<ClientTransport> openTcpConnection(const ServerAddress& address, engine::Log& log,
                                                   TcpClientOptions options) {
    asio::io_context io(1);
    asio::ip::tcp::resolver resolver(io);
    std::error_code error;
    const auto found = resolver.resolve(address.host, std::to_string(address.port), error);
    if (error || found.empty()) {
        log.warning("room server " + address.host + ": " + (error ? error.message() : "no address"));
        return nullptr;
    }
    auto transport = std::make_unique<TcpClientTransport>(log, options);
    if (!transport->start(found.begin()->endpoint())) return nullptr;
    return transport;
}

void connectToServer(engine::Device& device, ServerAddress address, TcpClientOptions options) {
    roomClient(device).useTransport([&device, address = std::move(address), options] {
        return openTcpConnection(address, device.log(), options);
    });
}

}  // namespace net
