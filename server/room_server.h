#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>

#include "client_connection.h"
#include "engine/log.h"
#include "net/room_service.h"
#include "server_settings.h"

namespace scopa::server {

// The room logic behind a TCP listener. Everything runs on the one thread
// that runs the io_context, the RoomService included, so the room logic needs
// no lock and each room's order is simply the order its frames were read in.
// One thread carries thousands of rooms (see docs/protocol.md for figures);
// spreading rooms over threads would need one strand per room, and is not
// needed yet.
class RoomServer : private net::EventSink {
public:
    RoomServer(asio::io_context& io, ServerSettings settings, engine::Log& log);
    ~RoomServer() override;
    RoomServer(const RoomServer&) = delete;
    RoomServer& operator=(const RoomServer&) = delete;

    // Listens and starts accepting; returns the address it listens on, with
    // the real port. Throws std::system_error when it cannot listen.
    asio::ip::tcp::endpoint start();
    // Tells every client it is going away and closes each once its goodbye
    // is written (or the goodbye time has passed); the io_context then runs
    // out of work. Call it on the server's thread.
    void stop();

    std::size_t connectionCount() const { return connections_.size(); }

private:
    using ConnectionPtr = std::shared_ptr<ClientConnection>;
    enum class Ending { SeatKept, Goodbye };

    void acceptNext();
    void admit(asio::ip::tcp::socket socket);
    void waitToRead(const ConnectionPtr& connection);
    void readAvailable(const ConnectionPtr& connection);
    void onFrame(ClientConnection& connection, const net::wire::FrameView& frame);
    void refuse(ClientConnection& connection, std::string reason);

    void deliver(net::ConnectionId id, net::Event event) override;
    void flush(const ConnectionPtr& connection);
    void sayGoodbye(const ConnectionPtr& connection);

    // Takes the connection out; a connection that went without its goodbye
    // keeps its seat for the room's time-to-live.
    void close(ClientConnection& connection, Ending ending, std::string_view why);
    void scheduleSweep();
    void sweep();
    std::int64_t nowMs() const;

    asio::io_context& io_;
    ServerSettings settings_;
    engine::Log& log_;
    net::RoomService service_{*this, log_};
    asio::ip::tcp::acceptor acceptor_;
    asio::steady_timer sweepTimer_;
    asio::steady_timer goodbyeTimer_;
    Clock::time_point startedAt_ = Clock::now();
    std::map<net::ConnectionId, ConnectionPtr> connections_;
    std::unordered_map<std::string, int> perAddress_;
    net::ConnectionId nextId_ = 1;
    net::ConnectionId sweepCursor_ = 0;  // where the next slice of the sweep starts
    Clock::time_point lastAdvance_ = Clock::now();
    bool stopping_ = false;
    // One buffer for every read: the server reads one socket at a time, and
    // only the unfinished tail of a frame is kept per connection.
    std::array<std::uint8_t, 64 * 1024> readBuffer_{};
};

}  // namespace scopa::server
