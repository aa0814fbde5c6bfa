/*
 * Runs the whole server on one thread: run() repeats serveBatch(), which waits on epoll, handles
 * what is ready, writes what was queued, runs the timers and passes changes to the directory.
 * Connections start in the lobby set, nested inside the main one, and move to the main set once
 * seated in a room. Bytes read become frames and then requests for service_, which answers through
 * deliver(); that only appends to a connection's buffer and marks it dirty, and flushDirty() does
 * the sending. All steps of a batch share now_, taken right after the wait. stop() begins a
 * goodbye phase, and run() returns when the last connection is gone.
 */
#include "room_server.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "address_group.h"
#include "engine/flag_values.h"
#include "net/log_text.h"
#include "net/name_lookup.h"
#include "net/wire/byte_writer.h"

namespace scopa::server {
namespace {

// Tokens of the descriptors that are not connections; a connection's token
// is its generation above its slot.
constexpr std::uint64_t kListenerToken = ~std::uint64_t{0};
// The fixed tokens sit at the very top of the 64-bit range, where a connection could only come
// with a generation of all ones and a slot next to the largest 32-bit number.
constexpr std::uint64_t kWakeUpToken = kListenerToken - 1;
constexpr std::uint64_t kSignalsToken = kListenerToken - 2;
constexpr std::uint64_t kLobbyToken = kListenerToken - 3;
constexpr std::uint64_t kDirectoryToken = kListenerToken - 4;
// Time a node has to take its place in the directory as it starts.
constexpr Milliseconds kDirectoryStartLimit{5'000};
// And to leave it as it stops, once every client has gone.
constexpr Milliseconds kDirectoryLeaveLimit{500};

// Generation 2 in slot 7 gives 0x200000007; connectionFor() takes the slot back out of the low
// half and compares the whole token.
std::uint64_t tokenOf(const ClientConnection& c) { return std::uint64_t{c.generation} << 32 | c.id; }

// Readiness reported per wait: enough that a busy server rarely needs a
// second wait for what is already ready.
constexpr int kEventsPerWait = 256;
// Lobby sockets served per batch: a storm of joins costs a batch this many
// answers more, and the lobby still moves tens of thousands of requests a
// second through a busy server.
constexpr int kLobbyEventsPerBatch = 32;
// Accepted per readiness of the listener, so that a crowd connecting at once
// cannot hold up the relays behind it.
constexpr int kAcceptsPerWake = 64;
constexpr Milliseconds kFirstAcceptBackoff{10};
constexpr Milliseconds kLongestAcceptBackoff{1'000};
// A buffer that once held a burst gives its memory back when it drains.
constexpr std::size_t kKeptOutputCapacity = 64 * 1024;
constexpr Milliseconds kLogFlushInterval{1'000};

std::string hexByte(std::uint8_t value) {
    // Room for 0x, two digits and the closing zero.
    char text[5];
    std::snprintf(text, sizeof text, "0x%02x", value);
    return text;
}

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Prints without trailing zeros: 1,500 ms reads 1.5 s and 5,000 ms reads 5 s.
std::string seconds(Milliseconds ms) { return number(ms.count() / 1000.0) + " s"; }

// Reads errno, so it has to be called right after the failed call, before another one can
// overwrite it.
std::system_error systemError(const std::string& what) { return {errno, std::generic_category(), what}; }

// Every connection is looked at once per round, often enough to keep every
// time limit within a fifth of itself.
Milliseconds sweepRound(const ServerSettings& s) {
    // A shortest limit of 1 s gives a round of 200 ms; one of 5 s would give 1 s and is cut to 250
    // ms.
    const Milliseconds shortest = std::min({s.keepAliveInterval(), s.firstFrameTimeout, s.keepAliveTimeout});
    return std::clamp<Milliseconds>(shortest / 5, Milliseconds{5}, Milliseconds{250});
}

// A round is walked in slices, one per tick: looking at all sixteen thousand
// connections at once, and writing the keep-alives due among them, held up
// every relay behind it by milliseconds.
constexpr Milliseconds kSweepTick{5};

// For adding and changing, where a failure would leave a descriptor unwatched and therefore
// throws. Removals call epoll_ctl directly and ignore its result.
void control(int epoll, int operation, int fd, std::uint32_t events, std::uint64_t token) {
    epoll_event entry{};
    entry.events = events;
    entry.data.u64 = token;
    if (::epoll_ctl(epoll, operation, fd, &entry) != 0) throw systemError("epoll_ctl");
}

}  // namespace

RoomServer::RoomServer(ServerSettings settings, engine::Log& log) : settings_(std::move(settings)), log_(log) {
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    // The lobby is an epoll set watched by the main one, so that joins can be served after the
    // rooms and in limited numbers.
    lobby_ = ::epoll_create1(EPOLL_CLOEXEC);
    wakeUp_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (epoll_ < 0 || lobby_ < 0 || wakeUp_ < 0) throw systemError("cannot make the server's event sets");
    control(epoll_, EPOLL_CTL_ADD, wakeUp_, EPOLLIN, kWakeUpToken);
    // Readable as long as a lobby socket is ready.
    control(epoll_, EPOLL_CTL_ADD, lobby_, EPOLLIN, kLobbyToken);
}

RoomServer::~RoomServer() {
    for (auto& connection : connections_) {
        if (connection) ::close(connection->fd);
    }
    // Descriptors that were never opened are negative, and stop() sets the listener to -1 after
    // closing it, so nothing is closed twice.
    for (int fd : {listener_, signals_, wakeUp_, lobby_, epoll_}) {
        if (fd >= 0) ::close(fd);
    }
}

std::int64_t RoomServer::nowMs() const {
    // Measured from the batch's now_, not from a fresh clock reading, so that every request
    // handled in one batch gets the same time.
    return std::chrono::duration_cast<Milliseconds>(now_ - startedAt_).count();
}

net::ServerAddress RoomServer::start() {
    const auto wanted = net::numericAddress(settings_.host, settings_.port);
    if (!wanted) throw std::system_error(std::make_error_code(std::errc::invalid_argument), "not an IP address");
    listener_ = ::socket(wanted->bytes.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listener_ < 0) throw systemError("socket");
    const int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (::bind(listener_, reinterpret_cast<const sockaddr*>(&wanted->bytes), wanted->length) != 0) throw systemError("bind");
    if (::listen(listener_, SOMAXCONN) != 0) throw systemError("listen");
    control(epoll_, EPOLL_CTL_ADD, listener_, EPOLLIN, kListenerToken);
    listening_ = true;

    // With port 0 the system picks the port, so the real one is read back. The directory is joined
    // only afterwards, because the address advertised there may be built from it.
    sockaddr_storage bound{};
    socklen_t boundLength = sizeof bound;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&bound), &boundLength);
    const std::uint16_t port = ntohs(bound.ss_family == AF_INET ? reinterpret_cast<const sockaddr_in&>(bound).sin_port
                                                                : reinterpret_cast<const sockaddr_in6&>(bound).sin6_port);
    if (settings_.directory) joinDirectory(port);
    return net::ServerAddress{settings_.host, port};
}

void RoomServer::joinDirectory(std::uint16_t port) {
    // A copy, so that filling in the advertised address leaves the server's own settings as they
    // were.
    DirectorySettings settings = *settings_.directory;
    if (settings.advertise.empty()) settings.advertise = engine::hostPort(settings_.host, port);
    try {
        // Making the directory also makes its Redis link, which throws a plain runtime_error when
        // the host cannot be resolved. It is turned into the same type that start() throws, so the
        // caller has one kind of failure to catch.
        directory_ = std::make_unique<RedisDirectory>(std::move(settings), log_);
    } catch (const std::runtime_error& error) {
        throw DirectoryStartError(std::string("room directory: ") + error.what());
    }
    directory_->start(kDirectoryStartLimit);
    // This descriptor is the link's own epoll set, which stays the same across reconnects, so
    // adding it once is enough. The service hears of the directory only after start() has
    // succeeded.
    control(epoll_, EPOLL_CTL_ADD, directory_->fd(), EPOLLIN, kDirectoryToken);
    service_.useDirectory(directory_.get());
}

// The signals have to be blocked for signalfd to receive them instead of their usual action
// running. The mask belongs to the calling thread and is inherited by threads it starts later, so
// call this before starting others.
void RoomServer::stopOnSignals(std::initializer_list<int> signals) {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : signals) sigaddset(&set, signal);
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
    signals_ = ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (signals_ < 0) throw systemError("signalfd");
    control(epoll_, EPOLL_CTL_ADD, signals_, EPOLLIN, kSignalsToken);
}

// Only wakes the loop, which then calls stop() on its own thread, so another thread may call this.
// Several requests made before the loop wakes add up in the eventfd and are read as one.
void RoomServer::requestStop() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(wakeUp_, &one, sizeof one);
}

// Stopping alone does not end the loop: it goes on until the last connection has closed, either
// after its goodbye or at the deadline. Only then does the node leave the directory.
void RoomServer::run() {
    while (!stopping_ || open_ > 0) serveBatch(nextTimeoutMs());
    if (directory_) directory_->leave(kDirectoryLeaveLimit);
    flushLogs();  // no count of lines left out is lost at the end
}

void RoomServer::flushLogs() {
    refusals_.flush();
    connectionLines_.flush();
    acceptFailures_.flush();
    service_.flushLog();
    if (directory_) directory_->flushLog();
}

int RoomServer::nextTimeoutMs() const {
    Clock::time_point next = nextSweep_;
    if (stopping_) next = std::min(next, goodbyeDeadline_);
    if (acceptPaused()) next = std::min(next, acceptResumesAt_);
    if (directory_) next = std::min(next, directory_->nextDueAt());
    // The cast drops fractions of a millisecond, so one is added to avoid waking just before the
    // deadline and spinning on zero waits. With 4.6 ms left the wait is 5 ms; a deadline 3.2 ms
    // past gives -2, which the clamp makes 0.
    const auto wait = std::chrono::duration_cast<Milliseconds>(next - Clock::now()).count() + 1;
    return static_cast<int>(std::clamp<long long>(wait, 0, 1000));
}

void RoomServer::serveBatch(int timeoutMs) {
    std::array<epoll_event, kEventsPerWait> ready;
    const int n = ::epoll_wait(epoll_, ready.data(), kEventsPerWait, timeoutMs);
    // Taken after the wait, so that time spent asleep counts towards the limits checked below.
    now_ = Clock::now();
    // The lobby is put off until the loop has ended, for two reasons: connections in rooms go
    // first, and the second wait reuses the ready array, which would overwrite events not yet
    // handled.
    bool lobbyReady = false;
    for (int i = 0; i < n; ++i) {
        if (ready[i].data.u64 == kLobbyToken) {
            lobbyReady = true;
        } else {
            onReadiness(ready[i].data.u64, ready[i].events);
        }
    }
    if (lobbyReady) {
        // Returns at once. If more than the allowed number are ready, the lobby set stays readable
        // and the next batch carries on with them.
        const int m = ::epoll_wait(lobby_, ready.data(), kLobbyEventsPerBatch, 0);
        for (int i = 0; i < m; ++i) onReadiness(ready[i].data.u64, ready[i].events);
    }
    // Answers leave before the timers run; the second flush sends what the timers queued, such as
    // keep-alives.
    flushDirty();
    runTimers();
    flushDirty();
    // What this batch changed goes to the directory in one write.
    if (directory_) directory_->flush();
}

// Null for a token whose connection has gone. If slot 7 was closed at generation 2 and reused at
// generation 3, an event still carrying generation 2 finds no match. The closed flag covers the
// time inside close() before the slot is emptied.
ClientConnection* RoomServer::connectionFor(std::uint64_t token) {
    const auto slot = static_cast<net::ConnectionId>(token);
    if (slot >= connections_.size() || !connections_[slot]) return nullptr;
    ClientConnection* connection = connections_[slot].get();
    return tokenOf(*connection) == token && !connection->closed ? connection : nullptr;
}

void RoomServer::onReadiness(std::uint64_t token, std::uint32_t events) {
    if (token == kListenerToken) {
        acceptAll();
    } else if (token == kWakeUpToken) {
        // Reading sets the counter back to zero; left unread, the eventfd would stay readable and
        // wake every wait.
        std::uint64_t count = 0;
        [[maybe_unused]] const auto read = ::read(wakeUp_, &count, sizeof count);
        stop();
    } else if (token == kDirectoryToken) {
        directory_->onReadable();
    } else if (token == kSignalsToken) {
        signalfd_siginfo info{};
        if (::read(signals_, &info, sizeof info) == sizeof info) {
            log_.info(std::string("stopping on ") + (info.ssi_signo == SIGTERM ? "SIGTERM" : "SIGINT"));
            stop();
        }
    } else if (ClientConnection* connection = connectionFor(token)) {
        // Hang-ups and errors are handled by reading too: the read returns the end or the error,
        // and readFrom() closes with that reason.
        if (events & (EPOLLIN | EPOLLHUP | EPOLLERR)) readFrom(*connection);
        // Reading may have closed it.
        if (events & EPOLLOUT) {
            if (ClientConnection* still = connectionFor(token)) writeOut(*still);
        }
    }
}

// ---- accepting ----

void RoomServer::acceptAll() {
    for (int accepted = 0; accepted < kAcceptsPerWake && !stopping_; ++accepted) {
        sockaddr_storage peer{};
        socklen_t length = sizeof peer;
        const int fd = ::accept4(listener_, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) {
            // A successful accept is the one thing that resets the backoff; resuming after a pause
            // does not.
            acceptBackoff_ = Milliseconds{0};
            admit(fd, peer);
            continue;
        }
        // A call that was interrupted, or a client that gave up while waiting, says nothing about
        // the next one in the queue, so the loop goes on. It still uses up one of this wake's
        // attempts.
        if (errno == EINTR || errno == ECONNABORTED) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return;
        // Out of descriptors or memory: the listener stays readable, and
        // trying again at once would spin. The others go on meanwhile, and
        // the waiting connections keep in the backlog until some close.
        pauseAccepting(errno);
        return;
    }
}

void RoomServer::pauseAccepting(int error) {
    // Failures in a row wait 10, 20, 40 ms and so on up to 640 ms, then 1 s each. The listener
    // leaves the epoll set meanwhile, and runTimers() puts it back when the time has come.
    acceptBackoff_ = std::clamp(acceptBackoff_ * 2, kFirstAcceptBackoff, kLongestAcceptBackoff);
    acceptResumesAt_ = now_ + acceptBackoff_;
    acceptFailures_.warning("cannot accept connections: " + std::string(std::strerror(error)) +
                            "; trying again in " + seconds(acceptBackoff_));
    ::epoll_ctl(epoll_, EPOLL_CTL_DEL, listener_, nullptr);
    listening_ = false;
}

void RoomServer::admit(int fd, const sockaddr_storage& peer) {
    PeerAddress from = describePeer(peer);
    // Makes a zero entry for a new group. A refusal cannot leave such an entry behind, because it
    // needs a count that has already reached a limit above zero. A limit of 0 turns the check off.
    int& fromGroup = perAddressGroup_[from.group];
    if (settings_.maxConnectionsPerAddress > 0 && fromGroup >= settings_.maxConnectionsPerAddress) {
        refusals_.warning("refused a connection from " + from.text + ": its address group " + from.group + " has " +
                          std::to_string(fromGroup) + " open already");
        ::close(fd);
        return;
    }
    // Matched by the decrement in close(), which erases the entry when the group's last connection
    // goes.
    ++fromGroup;
    // Small frames go out at once instead of being held back to be joined with later ones.
    const int yes = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);

    // A freed slot is used before the table grows. connections_ and generations_ grow together, so
    // a slot is a valid index into both.
    net::ConnectionId slot = static_cast<net::ConnectionId>(connections_.size());
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        connections_.emplace_back();
        generations_.push_back(0);
    }
    auto& connection = connections_[slot];
    // The generation goes up before use, so a slot's first connection has 1 and the next one there
    // has 2; old tokens for the slot stop matching.
    connection = std::make_unique<ClientConnection>(fd, slot, ++generations_[slot], std::move(from.text),
                                                    std::move(from.group), settings_, now_);
    ++open_;
    control(lobby_, EPOLL_CTL_ADD, fd, EPOLLIN, tokenOf(*connection));
    service_.connectionOpened(slot, connection->addressGroup);
    connectionLines_.info("connection " + std::to_string(slot) + " from " + connection->address + " opened");
}

// ---- reading ----

void RoomServer::readFrom(ClientConnection& connection) {
    // One read per readiness, so that one busy client cannot starve the
    // rest: what it leaves is reported again by the next wait.
    const ssize_t n = ::read(connection.fd, readBuffer_.data(), readBuffer_.size());
    // No data yet or an interrupted call is no failure: the socket is reported again when it has
    // something.
    if (n < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return;
        close(connection, Ending::SeatKept, "its socket failed: " + std::string(std::strerror(errno)));
        return;
    }
    if (n == 0) {
        close(connection, Ending::SeatKept, "closed by the client");
        return;
    }
    // Any bytes count as a sign of life, even part of a frame.
    connection.lastHeard = now_;
    connection.reader.feed({readBuffer_.data(), static_cast<std::size_t>(n)},
                           [&](const net::wire::FrameView& frame) { onFrame(connection, frame); });
    if (connection.closed) return;
    // A frame refused by onFrame() has already set its own reason, which is kept; this adds the
    // reader's reason when the framing itself was broken.
    if (connection.reader.bad() && connection.refusal.empty()) refuse(connection, connection.reader.error());
    if (!connection.refusal.empty()) close(connection, Ending::SeatKept, "rejected frame: " + connection.refusal);
}

// Does not close: this is called while the reader is still handing out frames from feed().
// Stopping the reader ends that, and readFrom() closes the connection once feed() has returned.
void RoomServer::refuse(ClientConnection& connection, std::string reason) {
    connection.refusal = std::move(reason);
    connection.reader.stop();
}

void RoomServer::onFrame(ClientConnection& connection, const net::wire::FrameView& frame) {
    // Set before any check, so that even a refused frame satisfies the sweep's limit on the first
    // one.
    connection.heardAFrame = true;
    // Keep-alives are charged to the budget as well, since this comes before they are filtered
    // out.
    if (!connection.budget.take(now_)) {
        refuse(connection, "more than " + number(settings_.framesPerSecond) + " frames per second");
        return;
    }
    // Nothing more to do for an empty keep-alive, as readFrom() has already noted the time. One
    // that carries a payload goes on to the decoder.
    if (frame.type == net::wire::FrameType::KeepAlive && frame.payload.empty()) return;
    std::string error;
    auto request = net::wire::decodeRequest(frame, error);
    if (!request) {
        refuse(connection, "type " + hexByte(static_cast<std::uint8_t>(frame.type)) + ": " + error);
        return;
    }
    // Looked up before the request is moved into the service.
    const bool leaving = std::holds_alternative<net::DisconnectRequest>(*request);
    service_.handle(connection.id, std::move(*request), nowMs());
    if (leaving) connectionLines_.info("connection " + std::to_string(connection.id) + " left on purpose");
    // Only its own requests take a connection out of its room; a seat may
    // also come with the directory's answer (deliver sees it then).
    placeInSet(connection, service_.isSeated(connection.id));
}

void RoomServer::placeInSet(ClientConnection& connection, bool inPlay) {
    if (connection.inPlay == inPlay) return;
    ::epoll_ctl(setOf(connection), EPOLL_CTL_DEL, connection.fd, nullptr);
    // setOf() goes by this flag, so the removal above must come before the change and the adding
    // below after it. Interest in writing is carried over, or a connection with output waiting
    // would never be told that it can send.
    connection.inPlay = inPlay;
    control(setOf(connection), EPOLL_CTL_ADD, connection.fd, connection.waitingToWrite ? EPOLLIN | EPOLLOUT : EPOLLIN,
            tokenOf(connection));
}

// ---- writing ----

void RoomServer::deliver(net::ConnectionId id, const net::Event& event) {
    if (id >= connections_.size() || !connections_[id]) return;
    ClientConnection& connection = *connections_[id];
    // After a goodbye nothing may follow it in the buffer, and a connection due to close at the
    // flush gets nothing more.
    if (connection.closed || connection.saidGoodbye || !connection.closeAtFlush.empty()) return;
    if (const auto* joined = std::get_if<net::JoinedRoomEvent>(&event)) {
        placeInSet(connection, true);
        connectionLines_.info("connection " + std::to_string(id) + " joined room " + net::loggable(joined->roomName) +
                              " as actor " + std::to_string(joined->localActor) + " of " +
                              std::to_string(joined->players.size()));
    }
    // The stall clock starts when output begins to wait. Without this, a connection that had been
    // idle for long would look stuck as soon as something was queued for it.
    if (connection.unsent() == 0) connection.lastProgress = now_;
    try {
        net::wire::appendFrame(connection.out, event);
    } catch (const net::wire::EncodeError& tooBig) {
        // Closing here would call back into the room logic, which is in the
        // middle of sending this; the connection goes at the next flush.
        connection.closeAtFlush = std::string("an event it was due is over the wire limits: ") + tooBig.what();
    }
    // Checked after appending, so the buffer can pass the limit by one event before the connection
    // is given up. Its closing waits for the flush here as well.
    if (connection.closeAtFlush.empty() && connection.unsent() > settings_.maxQueuedBytes) {
        connection.closeAtFlush = "it left more than " + std::to_string(settings_.maxQueuedBytes / 1024) +
                                  " KiB of output unread";
    }
    markDirty(connection);
}

void RoomServer::close(net::ConnectionId id) {
    // The service asked for this end, so close() is told not to report the connection back to it
    // as lost.
    if (id < connections_.size() && connections_[id]) close(*connections_[id], Ending::EndedByService,
                                                            "a newer connection took over its session");
}

void RoomServer::markDirty(ClientConnection& connection) {
    if (connection.dirty) return;
    connection.dirty = true;
    // Queues the token, not a pointer: if the connection closes before the flush, connectionFor()
    // finds nothing and the entry is skipped.
    dirty_.push_back(tokenOf(connection));
}

void RoomServer::flushDirty() {
    // Closing one may send to others, which join the end of the list.
    for (std::size_t i = 0; i < dirty_.size(); ++i) {
        ClientConnection* connection = connectionFor(dirty_[i]);
        if (!connection) continue;
        // Cleared before the work, so that output queued from here on puts the connection on the
        // list again.
        connection->dirty = false;
        if (!connection->closeAtFlush.empty()) {
            // A refusal makes close() log the line as a warning among the refusals instead of as
            // an ordinary closing.
            connection->refusal = connection->closeAtFlush;
            close(*connection, Ending::SeatKept, connection->closeAtFlush);
        } else if (!connection->waitingToWrite) {
            // Skipped while the socket is known to be full: the wait reports when it can take
            // more, and onReadiness() writes then.
            writeOut(*connection);
        }
    }
    dirty_.clear();
}

void RoomServer::writeOut(ClientConnection& connection) {
    while (connection.unsent() > 0) {
        // Without MSG_NOSIGNAL, writing to a connection the client has reset would raise SIGPIPE,
        // which by default ends the process.
        const ssize_t n = ::send(connection.fd, connection.out.data() + connection.outSent, connection.unsent(),
                                 MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                // What was not sent stays in the buffer from outSent on, and writing goes on from
                // there when the socket has room.
                watchWrites(connection, true);
                return;
            }
            close(connection, Ending::SeatKept, "writing failed: " + std::string(std::strerror(errno)));
            return;
        }
        connection.outSent += static_cast<std::size_t>(n);
        // Partial writes count as progress too, so a slow client that keeps taking bytes is not
        // closed as stuck.
        connection.lastSent = connection.lastProgress = now_;
    }
    connection.out.clear();
    connection.outSent = 0;
    // clear() keeps the memory, so a buffer that grew past 64 KiB is shrunk by hand.
    if (connection.out.capacity() > kKeptOutputCapacity) connection.out.shrink_to_fit();
    watchWrites(connection, false);
    // The goodbye is the last frame queued, so an empty buffer means the system has taken all of
    // it and the connection can end.
    if (connection.saidGoodbye) close(connection, Ending::Goodbye, "told the server is going away");
}

void RoomServer::watchWrites(ClientConnection& connection, bool watch) {
    // Writing is watched only while output is stuck. An idle socket is nearly always writable and
    // would otherwise end every wait at once.
    if (connection.waitingToWrite == watch) return;
    connection.waitingToWrite = watch;
    control(setOf(connection), EPOLL_CTL_MOD, connection.fd, watch ? EPOLLIN | EPOLLOUT : EPOLLIN, tokenOf(connection));
}

// ---- closing ----

void RoomServer::close(ClientConnection& connection, Ending ending, std::string_view why) {
    // Set before the service is told, because connectionLost() may send events or close others:
    // deliver() and connectionFor() then pass this connection over.
    if (connection.closed) return;
    connection.closed = true;
    const std::string line = "connection " + std::to_string(connection.id) + " from " + connection.address +
                             " closed: " + std::string(why);
    if (!connection.refusal.empty()) {
        refusals_.warning(line);
    } else {
        connectionLines_.info(line);
    }
    if (ending == Ending::Goodbye) ::shutdown(connection.fd, SHUT_WR);
    ::epoll_ctl(setOf(connection), EPOLL_CTL_DEL, connection.fd, nullptr);
    ::close(connection.fd);
    if (auto count = perAddressGroup_.find(connection.addressGroup);
        count != perAddressGroup_.end() && --count->second <= 0) {
        perAddressGroup_.erase(count);
    }
    const net::ConnectionId id = connection.id;
    // The slot is free for a new connection only once the room logic has
    // forgotten this one; readiness still reported for it is told apart by
    // the generation in its token.
    if (ending != Ending::EndedByService) service_.connectionLost(id, nowMs());
    // Destroys the connection, so the reference passed in is dead from here on and callers must
    // not touch it after close(). The id was copied above for that reason.
    connections_[id].reset();
    freeSlots_.push_back(id);
    --open_;
}

// ---- time ----

void RoomServer::runTimers() {
    if (acceptPaused() && now_ >= acceptResumesAt_) {
        control(epoll_, EPOLL_CTL_ADD, listener_, EPOLLIN, kListenerToken);
        listening_ = true;
    }
    // Whoever has not taken the goodbye by the deadline is closed with it unsent or half sent;
    // this bounds how long run() can go on after stop().
    if (stopping_ && now_ >= goodbyeDeadline_) {
        for (auto& connection : connections_) {
            if (connection) close(*connection, Ending::Goodbye, "too slow to take its goodbye");
        }
    }
    if (directory_) directory_->tick(now_);
    if (now_ >= nextSweep_) {
        // Moved on even while stopping, when the sweep itself is skipped; a sweep time left in the
        // past would make nextTimeoutMs() return 0 again and again.
        nextSweep_ = now_ + std::min(kSweepTick, sweepRound(settings_));
        if (!stopping_) sweep();
    }
    if (now_ - lastLogFlush_ >= kLogFlushInterval) {
        lastLogFlush_ = now_;
        flushLogs();
    }
}

void RoomServer::sweep() {
    const auto round = sweepRound(settings_);
    // With a round of 250 ms there are 50 ticks, so 16,000 slots are walked 320 at a time.
    // Rounding up makes 10 slots one per tick instead of none. Empty slots count as well.
    const std::size_t ticksPerRound = std::max<std::size_t>(1, round / kSweepTick);
    const std::size_t slots = connections_.size();
    std::size_t slice = (slots + ticksPerRound - 1) / ticksPerRound;
    for (; slice > 0 && slots > 0; --slice) {
        // The cursor stays between ticks, so each slice starts where the last one ended and wraps
        // at the end of the table.
        if (sweepCursor_ >= slots) sweepCursor_ = 0;
        ClientConnection* connection = connections_[sweepCursor_++].get();
        if (!connection) continue;
        // Judged from the time of opening, not from the last bytes heard: a client that trickles
        // bytes without completing a frame is still cut off.
        if (!connection->heardAFrame && now_ - connection->openedAt > settings_.firstFrameTimeout) {
            connection->refusal = "no frame within " + seconds(settings_.firstFrameTimeout) + " of connecting";
            close(*connection, Ending::SeatKept, "rejected: " + connection->refusal);
        } else if (now_ - connection->lastHeard > settings_.keepAliveTimeout) {
            close(*connection, Ending::SeatKept, "heard nothing for " + seconds(settings_.keepAliveTimeout));
        } else if (connection->unsent() > 0 && now_ - connection->lastProgress > settings_.keepAliveTimeout) {
            connection->refusal = "its socket took nothing for " + seconds(settings_.keepAliveTimeout);
            close(*connection, Ending::SeatKept, connection->refusal);
        } else if (now_ - connection->lastSent >= settings_.keepAliveInterval() && connection->unsent() == 0) {
            net::wire::appendControlFrame(connection->out, net::wire::FrameType::KeepAlive);
            markDirty(*connection);
        }
    }
    // The slices come every few milliseconds, but the service's own time limits are advanced only
    // about once per round.
    if (now_ - lastAdvance_ >= round) {
        lastAdvance_ = now_;
        service_.advance(nowMs());
    }
}

void RoomServer::sayGoodbye(ClientConnection& connection) {
    if (connection.unsent() == 0) connection.lastProgress = now_;
    // Goes behind whatever is still queued, so the client gets its earlier events first. The flag
    // set next makes deliver() add nothing more and writeOut() close once the buffer is empty.
    net::wire::appendControlFrame(connection.out, net::wire::FrameType::GoingAway);
    connection.saidGoodbye = true;
    markDirty(connection);
}

void RoomServer::stop() {
    // A signal and requestStop() may both arrive; the second must not send another goodbye or push
    // the deadline back.
    if (stopping_) return;
    stopping_ = true;
    // While accepting is paused the listener is already out of the set, so it is only removed when
    // listening_ says it is there.
    if (listening_) ::epoll_ctl(epoll_, EPOLL_CTL_DEL, listener_, nullptr);
    if (listener_ >= 0) ::close(listener_);
    listener_ = -1;
    listening_ = false;
    log_.info("going away: telling " + std::to_string(open_) + " connections");
    goodbyeDeadline_ = now_ + settings_.goodbyeTimeout;
    // The goodbyes are only queued here; the flush at the end of the same batch starts sending
    // them.
    for (auto& connection : connections_) {
        if (connection && !connection->closed) sayGoodbye(*connection);
    }
}

}  // namespace scopa::server
