#include "room_server.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include <asio/ip/address.hpp>
#include <asio/post.hpp>
#include <asio/write.hpp>

#include "net/wire/byte_writer.h"

namespace scopa::server {
namespace {

std::string hexByte(std::uint8_t value) {
    char text[5];
    std::snprintf(text, sizeof text, "0x%02x", value);
    return text;
}

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string seconds(Milliseconds ms) { return number(ms.count() / 1000.0) + " s"; }

// Every connection is looked at once per round, often enough to keep every
// time limit within a fifth of itself.
Milliseconds sweepRound(const ServerSettings& s) {
    const Milliseconds shortest = std::min({s.keepAliveInterval(), s.firstFrameTimeout, s.keepAliveTimeout});
    return std::clamp<Milliseconds>(shortest / 5, Milliseconds{5}, Milliseconds{250});
}

// A round is walked in slices, one per tick: looking at all sixteen thousand
// connections at once, and writing the keep-alives due among them, held up
// every relay behind it by milliseconds.
constexpr Milliseconds kSweepTick{5};

}  // namespace

RoomServer::RoomServer(asio::io_context& io, ServerSettings settings, engine::Log& log)
    : io_(io), settings_(std::move(settings)), log_(log), acceptor_(io), sweepTimer_(io), goodbyeTimer_(io) {}

RoomServer::~RoomServer() = default;

std::int64_t RoomServer::nowMs() const {
    return std::chrono::duration_cast<Milliseconds>(Clock::now() - startedAt_).count();
}

asio::ip::tcp::endpoint RoomServer::start() {
    const asio::ip::tcp::endpoint wanted(asio::ip::make_address(settings_.host), settings_.port);
    acceptor_.open(wanted.protocol());
    acceptor_.set_option(asio::ip::tcp::acceptor::reuse_address(true));
    acceptor_.bind(wanted);
    acceptor_.listen(asio::socket_base::max_listen_connections);
    acceptNext();
    scheduleSweep();
    return acceptor_.local_endpoint();
}

void RoomServer::acceptNext() {
    acceptor_.async_accept([this](std::error_code error, asio::ip::tcp::socket socket) {
        if (stopping_ || error == asio::error::operation_aborted) return;
        if (error) {
            // Out of descriptors, most likely: the others go on, and so does
            // accepting once some have closed.
            log_.warning("cannot accept a connection: " + error.message());
        } else {
            admit(std::move(socket));
        }
        acceptNext();
    });
}

void RoomServer::admit(asio::ip::tcp::socket socket) {
    std::error_code error;
    const auto peer = socket.remote_endpoint(error);
    if (error) return;  // gone already
    std::string address = peer.address().to_string();
    int& fromAddress = perAddress_[address];
    if (settings_.maxConnectionsPerAddress > 0 && fromAddress >= settings_.maxConnectionsPerAddress) {
        log_.warning("refused a connection from " + address + ", which has " + std::to_string(fromAddress) +
                     " open already");
        return;  // the socket closes as it goes out of scope
    }
    ++fromAddress;
    socket.set_option(asio::ip::tcp::no_delay(true), error);
    socket.non_blocking(true, error);
    const net::ConnectionId id = nextId_++;
    auto connection = std::make_shared<ClientConnection>(std::move(socket), id, std::move(address), settings_, Clock::now());
    connections_.emplace(id, connection);
    log_.info("connection " + std::to_string(id) + " from " + connection->address + " opened");
    waitToRead(connection);
}

void RoomServer::waitToRead(const ConnectionPtr& connection) {
    connection->socket.async_wait(asio::ip::tcp::socket::wait_read, [this, connection](std::error_code error) {
        if (connection->closed) return;
        if (error) {
            close(*connection, Ending::SeatKept, "its socket failed: " + error.message());
            return;
        }
        readAvailable(connection);
    });
}

void RoomServer::readAvailable(const ConnectionPtr& connection) {
    // A few reads per wake-up, so one busy client cannot starve the rest.
    for (int reads = 0; reads < 8; ++reads) {
        std::error_code error;
        const std::size_t n = connection->socket.read_some(asio::buffer(readBuffer_), error);
        if (error == asio::error::would_block) break;
        if (error) {
            close(*connection, Ending::SeatKept,
                  error == asio::error::eof ? "closed by the client" : "its socket failed: " + error.message());
            return;
        }
        connection->lastHeard = Clock::now();
        connection->reader.feed({readBuffer_.data(), n},
                                [&](const net::wire::FrameView& frame) { onFrame(*connection, frame); });
        if (connection->closed) return;  // a request it sent ended it
        if (connection->reader.bad() && connection->refusal.empty()) refuse(*connection, connection->reader.error());
        if (!connection->refusal.empty()) {
            close(*connection, Ending::SeatKept, "rejected frame: " + connection->refusal);
            return;
        }
    }
    waitToRead(connection);
}

void RoomServer::refuse(ClientConnection& connection, std::string reason) {
    connection.refusal = std::move(reason);
    connection.reader.stop();
}

void RoomServer::onFrame(ClientConnection& connection, const net::wire::FrameView& frame) {
    connection.heardAFrame = true;
    if (!connection.budget.take(Clock::now())) {
        refuse(connection, "more than " + number(settings_.framesPerSecond) + " frames per second");
        return;
    }
    if (frame.type == net::wire::FrameType::KeepAlive && frame.payload.empty()) return;
    std::string error;
    auto request = net::wire::decodeRequest(frame, error);
    if (!request) {
        refuse(connection, "type " + hexByte(static_cast<std::uint8_t>(frame.type)) + ": " + error);
        return;
    }
    const bool leaving = std::holds_alternative<net::DisconnectRequest>(*request);
    service_.handle(connection.id, std::move(*request));
    if (leaving) log_.info("connection " + std::to_string(connection.id) + " left on purpose");
}

void RoomServer::deliver(net::ConnectionId id, net::Event event) {
    const auto it = connections_.find(id);
    if (it == connections_.end() || it->second->saidGoodbye) return;
    const ConnectionPtr& connection = it->second;
    if (const auto* joined = std::get_if<net::JoinedRoomEvent>(&event)) {
        log_.info("connection " + std::to_string(id) + " joined room " + joined->roomName + " as actor " +
                  std::to_string(joined->localActor) + " of " + std::to_string(joined->players.size()));
    }
    try {
        net::wire::appendFrame(connection->pending, event);
    } catch (const net::wire::EncodeError& tooBig) {
        // Closing here would call back into the room logic, which is in the
        // middle of sending this; the connection goes right after.
        log_.warning("connection " + std::to_string(id) + ": cannot send it " + tooBig.what());
        asio::post(io_, [this, connection] {
            if (!connection->closed) close(*connection, Ending::SeatKept, "an event it was due is over the wire limits");
        });
        return;
    }
    flush(connection);
}

void RoomServer::flush(const ConnectionPtr& connection) {
    if (connection->writeInFlight || connection->pending.empty() || connection->closed) return;
    std::swap(connection->pending, connection->writing);
    connection->writeInFlight = true;
    connection->lastSent = Clock::now();
    asio::async_write(connection->socket, asio::buffer(connection->writing),
                      [this, connection](std::error_code error, std::size_t) {
                          connection->writeInFlight = false;
                          connection->writing.clear();
                          if (connection->closed) return;
                          if (error) {
                              close(*connection, Ending::SeatKept, "writing failed: " + error.message());
                          } else if (!connection->pending.empty()) {
                              flush(connection);
                          } else if (connection->saidGoodbye) {
                              close(*connection, Ending::Goodbye, "told the server is going away");
                          }
                      });
}

void RoomServer::close(ClientConnection& connection, Ending ending, std::string_view why) {
    if (connection.closed) return;
    connection.closed = true;
    const bool refused = !connection.refusal.empty();
    const std::string line = "connection " + std::to_string(connection.id) + " from " + connection.address +
                             " closed: " + std::string(why);
    refused ? log_.warning(line) : log_.info(line);
    std::error_code ignored;
    if (ending == Ending::Goodbye) connection.socket.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    connection.socket.close(ignored);
    if (auto count = perAddress_.find(connection.address); count != perAddress_.end() && --count->second <= 0) {
        perAddress_.erase(count);
    }
    const net::ConnectionId id = connection.id;
    connections_.erase(id);  // may destroy `connection`
    if (ending == Ending::SeatKept) service_.connectionLost(id, nowMs());
    if (stopping_ && connections_.empty()) goodbyeTimer_.cancel();
}

void RoomServer::scheduleSweep() {
    sweepTimer_.expires_after(std::min(kSweepTick, sweepRound(settings_)));
    sweepTimer_.async_wait([this](std::error_code error) {
        if (error || stopping_) return;
        sweep();
        scheduleSweep();
    });
}

void RoomServer::sweep() {
    const auto now = Clock::now();
    const auto round = sweepRound(settings_);
    const std::size_t ticksPerRound = std::max<std::size_t>(1, round / kSweepTick);
    std::size_t slice = (connections_.size() + ticksPerRound - 1) / ticksPerRound;
    std::vector<std::pair<ConnectionPtr, std::string>> ending;
    auto it = connections_.lower_bound(sweepCursor_);
    for (; slice > 0 && !connections_.empty(); --slice, ++it) {
        if (it == connections_.end()) it = connections_.begin();
        const ConnectionPtr& connection = it->second;
        if (!connection->heardAFrame && now - connection->openedAt > settings_.firstFrameTimeout) {
            connection->refusal = "no frame within " + seconds(settings_.firstFrameTimeout) + " of connecting";
            ending.emplace_back(connection, "rejected: " + connection->refusal);
        } else if (now - connection->lastHeard > settings_.keepAliveTimeout) {
            ending.emplace_back(connection, "heard nothing for " + seconds(settings_.keepAliveTimeout));
        } else if (now - connection->lastSent >= settings_.keepAliveInterval()) {
            net::wire::appendControlFrame(connection->pending, net::wire::FrameType::KeepAlive);
            flush(connection);
        }
    }
    sweepCursor_ = it == connections_.end() ? 0 : it->first;
    for (auto& [connection, why] : ending) close(*connection, Ending::SeatKept, why);
    if (now - lastAdvance_ >= round) {
        lastAdvance_ = now;
        service_.advance(nowMs());
    }
}

void RoomServer::sayGoodbye(const ConnectionPtr& connection) {
    net::wire::appendControlFrame(connection->pending, net::wire::FrameType::GoingAway);
    connection->saidGoodbye = true;
    if (connection->writeInFlight) return;  // its completion closes it
    flush(connection);
}

void RoomServer::stop() {
    if (stopping_) return;
    stopping_ = true;
    std::error_code ignored;
    acceptor_.close(ignored);
    sweepTimer_.cancel();
    log_.info("going away: telling " + std::to_string(connections_.size()) + " connections");
    const std::vector<ConnectionPtr> everyone = [&] {
        std::vector<ConnectionPtr> all;
        for (const auto& [id, connection] : connections_) all.push_back(connection);
        return all;
    }();
    for (const ConnectionPtr& connection : everyone) sayGoodbye(connection);
    if (connections_.empty()) return;
    goodbyeTimer_.expires_after(settings_.goodbyeTimeout);
    goodbyeTimer_.async_wait([this](std::error_code error) {
        if (error) return;
        std::vector<ConnectionPtr> slow;
        for (const auto& [id, connection] : connections_) slow.push_back(connection);
        for (const ConnectionPtr& connection : slow) close(*connection, Ending::Goodbye, "too slow to take its goodbye");
    });
}

}  // namespace scopa::server
