#pragma once

#include <sys/socket.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "client_connection.h"
#include "engine/log.h"
#include "net/rate_limited_log.h"
#include "net/room_service.h"
#include "net/server_address.h"
#include "redis_directory.h"
#include "server_settings.h"

namespace scopa::server {

// The room logic behind a TCP listener, on one thread and one epoll set of
// our own. Everything runs on the thread that calls run(), the RoomService
// included, so the room logic needs no lock and each room's order is simply
// the order its frames were read in.
//
// The relay path costs what a bare relay costs: a socket that is readable is
// read once (the set is level-triggered, so what is left is reported again),
// the events its frames cause are queued on their receivers, and once the
// whole batch of readable sockets is read each receiver gets one write,
// straight to its socket. Only a socket that takes less than it is given is
// watched for room to write; connections and seats are found by dense number.
//
// Play comes first. Connections seated in a room are in one epoll set, all of
// whose ready sockets are served every batch; connections outside a room
// (connecting, joining, looking friends up) are in a lobby set nested in the
// first, of which a bounded number are served per batch. A storm of joins
// then costs each batch a few answers more instead of holding up every room
// in play behind thousands of lobby sockets.
// One thread carries tens of thousands of connections (docs/protocol.md has
// figures); spreading rooms over threads would need a thread per set of rooms,
// and is not needed yet.
class RoomServer : private net::EventSink {
public:
    RoomServer(ServerSettings settings, engine::Log& log);
    ~RoomServer() override;
    RoomServer(const RoomServer&) = delete;
    RoomServer& operator=(const RoomServer&) = delete;

    // Listens, and with a directory takes the node's place in it; returns
    // the address it listens on, with the real port. Throws std::system_error
    // when it cannot listen, DirectoryStartError when it cannot join.
    net::ServerAddress start();
    // Blocks these signals in the calling thread (call it before any other
    // thread starts, so that all inherit the mask) and stops the server when
    // one arrives.
    void stopOnSignals(std::initializer_list<int> signals);
    // Serves until the server has stopped and every connection is closed.
    void run();
    // From any thread: the serving thread tells every client it is going away
    // and closes each once its goodbye is written, or the goodbye time has
    // passed; run() then returns.
    void requestStop();

private:
    enum class Ending { SeatKept, Goodbye, EndedByService };

    void serveBatch(int timeoutMs);
    void onReadiness(std::uint64_t token, std::uint32_t events);
    int nextTimeoutMs() const;
    void runTimers();

    void acceptAll();
    void pauseAccepting(int error);
    // Out of the event set until acceptResumesAt_; a stopped server has
    // closed its listener.
    bool acceptPaused() const { return listener_ >= 0 && !listening_; }
    void admit(int fd, const sockaddr_storage& peer);
    void readFrom(ClientConnection& connection);
    void onFrame(ClientConnection& connection, const net::wire::FrameView& frame);
    void refuse(ClientConnection& connection, std::string reason);

    void deliver(net::ConnectionId id, const net::Event& event) override;
    void close(net::ConnectionId id) override;
    void markDirty(ClientConnection& connection);
    void flushDirty();
    void writeOut(ClientConnection& connection);
    void watchWrites(ClientConnection& connection, bool watch);
    // Moves the socket to the play set or the lobby set as its seat says.
    void placeInSet(ClientConnection& connection, bool inPlay);
    void joinDirectory(std::uint16_t port);
    int setOf(const ClientConnection& connection) const { return connection.inPlay ? epoll_ : lobby_; }
    void sayGoodbye(ClientConnection& connection);
    void stop();

    // Takes the connection out; a connection that went without its goodbye
    // keeps its seat for the room's time-to-live.
    void close(ClientConnection& connection, Ending ending, std::string_view why);
    void sweep();
    void flushLogs();
    std::int64_t nowMs() const;
    ClientConnection* connectionFor(std::uint64_t token);

    ServerSettings settings_;
    engine::Log& log_;
    // Lines any client can cause at will: refusals, and the opening and
    // closing of connections, which a client can repeat as fast as it likes.
    net::RateLimitedLog refusals_{log_, "lines about refused requests"};
    net::RateLimitedLog connectionLines_{log_, "lines about connections opened or closed", 50.0, 200};
    net::RateLimitedLog acceptFailures_{log_, "failures to accept", 1.0, 1};
    net::RoomService service_{*this, log_, settings_.limits};
    // With --directory; after the service, so that it goes first: its
    // answers still waiting are dropped, not told to a service that is gone.
    std::unique_ptr<RedisDirectory> directory_;

    int epoll_ = -1;  // play, the listener, the lobby set and the wake-ups
    int lobby_ = -1;
    int listener_ = -1;
    int wakeUp_ = -1;   // eventfd: requestStop from another thread
    int signals_ = -1;  // signalfd, when asked for
    bool listening_ = false;
    Clock::time_point now_ = Clock::now();
    Clock::time_point startedAt_ = now_;

    // By slot, which is the connection's number for the room logic; a closed
    // connection's slot is reused by a later one.
    std::vector<std::unique_ptr<ClientConnection>> connections_;
    std::vector<std::uint32_t> generations_;
    std::vector<net::ConnectionId> freeSlots_;
    std::size_t open_ = 0;
    std::vector<std::uint64_t> dirty_;  // tokens of connections to flush after this batch
    std::unordered_map<std::string, int> perAddressGroup_;

    Clock::time_point nextSweep_ = now_;
    std::size_t sweepCursor_ = 0;  // the slot the next slice of the sweep starts at
    Clock::time_point lastAdvance_ = now_;
    Clock::time_point lastLogFlush_ = now_;
    Clock::time_point acceptResumesAt_{};
    Milliseconds acceptBackoff_{0};
    bool stopping_ = false;
    Clock::time_point goodbyeDeadline_{};
    // One buffer for every read: the server reads one socket at a time, and
    // only the unfinished tail of a frame is kept per connection.
    std::array<std::uint8_t, 64 * 1024> readBuffer_{};
};

}  // namespace scopa::server
