#include "load_generator.h"

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <barrier>
#include <chrono>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include <asio/connect.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>
#include <asio/write.hpp>

#include "net/wire/frame_reader.h"
#include "net/server_address.h"
#include "net/wire/message_codec.h"

namespace scopa::sim {
namespace {

using Clock = std::chrono::steady_clock;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

// Connections being opened at once; more only fill the server's backlog.
constexpr int kConnectWindow = 256;
// A connection that has sent nothing for this long gets a keep-alive.
constexpr auto kKeepAliveEvery = 3s;
constexpr std::chrono::milliseconds kKeepAliveTick{10};
// The longest wait, once traffic ends, for calls still on their way.
constexpr auto kDrainTime = 3s;
constexpr int kControllerView = 1001;  // the master's match controller

enum class CallKind { MasterCalledMove, RiceviMossa, ChangeTurn };

// These strings go out in the requests, and receive compares incoming names with them, so both
// directions stay in step.
constexpr const char* nameOf(CallKind kind) {
    switch (kind) {
        case CallKind::MasterCalledMove: return "MasterCalledMove";
        case CallKind::RiceviMossa: return "RiceviMossa";
        case CallKind::ChangeTurn: return "ChangeTurn";
    }
    return "?";
}

// The second time must not be earlier than the first: a negative count would wrap to a huge number
// in the unsigned result.
std::uint32_t microsecondsBetween(Clock::time_point from, Clock::time_point to) {
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::microseconds>(to - from).count());
}

// The server's user and system time, and its resident size, from /proc.
struct ProcessSample {
    double cpuSeconds = 0.0;
    long rssKib = 0;
};

// Returns nothing when the stat file cannot be read, for instance because the process has ended:
// the text is then empty and holds no ')'.
std::optional<ProcessSample> sampleProcess(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The process name stands in parentheses and may itself contain spaces or ')', so only the
    // last ')' marks where the plain, space-separated fields begin.
    const auto close = text.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    // After the name: state is field 3; utime and stime are 14 and 15.
    long utime = 0, stime = 0;
    for (int number = 3; number <= 15 && fields >> field; ++number) {
        if (number == 14) utime = std::stol(field);
        if (number == 15) stime = std::stol(field);
    }
    ProcessSample sample;
    // Both times are in clock ticks: at 100 ticks a second, 250 ticks make 2.5 seconds.
    sample.cpuSeconds = static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        // The six characters skipped are "VmRSS:"; stol then passes over the blanks and stops
        // before the unit.
        if (line.rfind("VmRSS:", 0) == 0) sample.rssKib = std::stol(line.substr(6));
    }
    return sample;
}

// A call on its way to one receiver. ChangeTurn carries no number, so it is
// known by its place in the stream alone.
struct Expected {
    CallKind kind;
    int move;  // -1 for ChangeTurn
    Clock::time_point sentAt;
};

struct Client {
    Client(asio::io_context& io, int i, bool s, int n) : socket(io), index(i), storm(s), node(n) {}

    tcp::socket socket;
    const int index;
    const bool storm;  // joins during the traffic, only to be seated
    int node;          // the node it connects to first
    std::string key;   // its session's, shown again to the node it is sent to
    // A redirect replaces the socket: what the old one still reports is not
    // this client's any more.
    int generation = 0;
    bool following = false;  // connecting to the node it was sent to
    net::wire::FrameReader reader;
    std::array<std::uint8_t, 4096> in{};
    // Frames gather in pending while writing is on its way to the socket; a buffer handed to an
    // asynchronous write must not change until it completes.
    std::vector<std::uint8_t> pending;
    std::vector<std::uint8_t> writing;
    bool writeInFlight = false;
    Clock::time_point lastSent = Clock::now();
    Clock::time_point joinAskedAt;
    // Index into the shard's rooms_, -1 until seated. Storm clients keep -1, as they never play.
    int room = -1;
    std::deque<Expected> expected;  // sending order
};

struct Room {
    Room(asio::io_context& io, int m, int n) : master(m), node(n), timer(io) {}
    int master;
    int node;  // where its master made it
    int guest = -1;
    asio::steady_timer timer;
    Clock::time_point nextMove;
    bool guestMoves = true;
};

// What the generators share: the moment traffic starts on all of them and the
// moment it ends, at which the servers' processes are sampled.
struct Timeline {
    using Samples = std::vector<std::optional<ProcessSample>>;
    struct Sample {
        const std::vector<int>* pids;
        Samples* into;
        void operator()() noexcept {
            for (std::size_t i = 0; i < pids->size(); ++i) (*into)[i] = sampleProcess((*pids)[i]);
        }
    };
    Timeline(int generators, std::vector<int> serverPids)
        : pids(std::move(serverPids)), atStart(pids.size()), atEnd(pids.size()),
          trafficStarts(generators, Sample{&pids, &atStart}), trafficEnds(generators, Sample{&pids, &atEnd}) {}

    std::vector<int> pids;
    Samples atStart, atEnd;
    std::barrier<Sample> trafficStarts;
    std::barrier<Sample> trafficEnds;
};

// One delivered call: when it was sent, in milliseconds from the run's start,
// and how long its relay took.
struct RelaySample {
    std::uint32_t sentMs;
    std::uint32_t us;
    std::uint16_t node;
};

struct JoinSample {
    std::uint16_t node;
    std::uint32_t us;
};

struct ShardResult {
    explicit ShardResult(std::size_t nodes = 1) : callsByNode(nodes), roomsByNode(nodes) {}
    std::int64_t calls = 0, delivered = 0, lost = 0, outOfOrder = 0, errors = 0, stormJoins = 0;
    std::string firstError;
    std::vector<std::int64_t> callsByNode;
    std::vector<int> roomsByNode;
    std::vector<RelaySample> relays;
    std::vector<JoinSample> joins;
    std::vector<std::uint32_t> stormJoinUs;
    Clock::time_point stormStart{}, stormEnd{};
};

// One generator: its connections, rooms and timers on one thread.
class Shard {
public:
    // A shard either plays rooms or, with none to play, joins the storm's.
    // Its first room is played on node `firstNode`, the next on the next.
    Shard(const LoadOptions& options, int rooms, int stormRooms, int firstNode, Timeline& timeline,
          Clock::time_point epoch)
        : options_(options), roomsToPlay_(rooms), stormRooms_(stormRooms), firstNode_(firstNode), timeline_(timeline),
          epoch_(epoch),
          random_(std::random_device{}()), result_(options.servers.size()) {
        tag_ = "1Load" + std::to_string(random_());  // a world of its own on a shared server
    }

    ShardResult run() {
        asio::ip::tcp::resolver resolver(io_);
        for (const net::ServerAddress& server : options_.servers) {
            std::error_code error;
            const auto found = resolver.resolve(server.host, std::to_string(server.port), error);
            if (error || found.empty()) {
                fail("cannot resolve " + server.host + ": " + error.message());
                leaveTimeline();
                return std::move(result_);
            }
            endpoints_.push_back(found.begin()->endpoint());
        }
        // The storm's clients connect beforehand, so that the storm is one
        // of joins alone, matchmaking's part.
        const bool storm = roomsToPlay_ == 0;
        const int count = 2 * (storm ? stormRooms_ : roomsToPlay_);
        const int nodes = static_cast<int>(endpoints_.size());
        // With a generator or more for each node, a generator's rooms are all
        // on one node, so that each node's traffic has generators of its
        // own; with fewer, its rooms take the nodes in turn.
        const bool ownNode = options_.generators >= nodes;
        for (int i = 0; i < count; ++i) {
            // A room's master on its node, its guest there or on the next.
            const int room = i / 2;
            const bool guest = i % 2 == 1;
            const int node =
                (firstNode_ + (storm ? i : (ownNode ? 0 : room) + (guest && options_.meetAcross ? 1 : 0))) % nodes;
            clients_.push_back(std::make_unique<Client>(io_, i, storm, node));
        }
        for (int i = 0; i < std::min<int>(kConnectWindow, clients_.size()); ++i) connectNext();
        keepAlive();
        if (count == 0) asio::post(io_, [this] { startTraffic(); });
        // Setting up may take its time, but not for ever.
        setupTimer_.expires_after(60s + std::chrono::milliseconds(roomsToPlay_ * 10));
        setupTimer_.async_wait([this](std::error_code e) {
            if (!e && !trafficStarted_) {
                fail("rooms not all paired in time");
                finish();
            }
        });
        io_.run();
        leaveTimeline();
        result_.lost = outstanding_;
        return std::move(result_);
    }

private:
    // ---- connections ----

    void connectNext() {
        if (nextConnect_ >= static_cast<int>(clients_.size())) return;
        Client& client = *clients_[nextConnect_++];
        open(client, endpoints_[static_cast<std::size_t>(client.node)], [this] { connectNext(); });
    }

    // Connects the client's socket and says who it is, with its session's
    // key when it has one.
    template <class Then>
    void open(Client& client, const tcp::endpoint& to, Then then) {
        const int generation = client.generation;
        client.socket.async_connect(to, [this, &client, generation, then](std::error_code error) {
            if (generation != client.generation) return;
            if (error) {
                fail("connection " + std::to_string(client.index) + ": " + error.message());
                finish();
                return;
            }
            client.socket.set_option(tcp::no_delay(true));
            send(client, net::ConnectRequest{tag_, "LOAD" + std::to_string(client.index), "load", client.key});
            read(client);
            then();
        });
    }

    void read(Client& client) {
        const int generation = client.generation;
        client.socket.async_read_some(asio::buffer(client.in), [this, &client, generation](std::error_code error,
                                                                                           std::size_t n) {
            if (generation != client.generation) return;
            if (error) {
                if (finishing_) return;
                fail("connection " + std::to_string(client.index) + " closed: " + error.message());
                // Its room can no longer pair: the run is over, rather than
                // waiting out the set-up's time (a server refusing the
                // connections beyond its bound for one address closes them).
                if (!trafficStarted_) finish();
                return;
            }
            client.reader.feed({client.in.data(), n}, [&](const net::wire::FrameView& frame) { onFrame(client, frame); });
            if (client.reader.bad()) {
                fail("bad frame: " + client.reader.error());
                return;
            }
            read(client);
        });
    }

    void send(Client& client, const net::Request& request) {
        net::wire::appendFrame(client.pending, request);
        flush(client);
    }

    void flush(Client& client) {
        if (client.writeInFlight || client.pending.empty()) return;
        std::swap(client.pending, client.writing);
        client.writeInFlight = true;
        client.lastSent = Clock::now();
        const int generation = client.generation;
        asio::async_write(client.socket, asio::buffer(client.writing), [this, &client, generation](std::error_code error,
                                                                                                   std::size_t) {
            if (generation != client.generation) return;
            client.writeInFlight = false;
            client.writing.clear();
            if (error) {
                if (!finishing_) fail("writing to connection " + std::to_string(client.index) + ": " + error.message());
                return;
            }
            flush(client);
        });
    }

    // A slice of the clients per tick, all of them each second: writing every
    // keep-alive due at once would hold up the calls behind them.
    void keepAlive() {
        keepAliveTimer_.expires_after(kKeepAliveTick);
        keepAliveTimer_.async_wait([this](std::error_code error) {
            if (error || finishing_) return;
            const auto now = Clock::now();
            // With 2000 clients this is 21 a tick, 2100 a second, so each is visited. The 1 keeps
            // the slice from falling to zero below 100 clients.
            const std::size_t slice = clients_.size() * kKeepAliveTick.count() / 1000 + 1;
            for (std::size_t n = 0; n < slice && !clients_.empty(); ++n) {
                Client& client = *clients_[keepAliveCursor_++ % clients_.size()];
                // Any write resets lastSent, so clients busy with calls need no keep-alive.
                if (client.socket.is_open() && now - client.lastSent >= kKeepAliveEvery) {
                    net::wire::appendControlFrame(client.pending, net::wire::FrameType::KeepAlive);
                    flush(client);
                }
            }
            keepAlive();
        });
    }

    // ---- what the server says ----

    void onFrame(Client& client, const net::wire::FrameView& frame) {
        if (frame.type == net::wire::FrameType::KeepAlive) return;
        if (frame.type == net::wire::FrameType::GoingAway) {
            fail("the server is going away");
            return;
        }
        std::string error;
        auto event = net::wire::decodeEvent(frame, error);
        if (!event) {
            fail("bad event: " + error);
            return;
        }
        // Picks the overload of on for the event's type; types without one of their own fall to
        // the empty template.
        std::visit([&](auto& e) { on(client, e); }, *event);
    }

    void on(Client& client, net::ConnectedEvent& event) {
        client.key = event.sessionKey;
        if (client.following) {
            // At the node it was sent to: the same request again.
            client.following = false;
            send(client, net::JoinRandomRoomRequest{});
            return;
        }
        if (++connected_ < static_cast<int>(clients_.size())) return;
        if (client.storm) {
            startTraffic();
        } else {
            joinNext();
        }
    }
    void askToJoin(Client& client) {
        client.joinAskedAt = Clock::now();
        send(client, net::JoinRandomRoomRequest{});
    }
    // One join at a time: every room but the newest is full, so an even
    // connection finds none and creates one, and the odd one after it takes
    // that one. Pairs form through random joins, and none is left alone.
    void joinNext() {
        if (nextJoin_ == 2 * roomsToPlay_) {
            startTraffic();
            return;
        }
        askToJoin(*clients_[nextJoin_]);
    }
    // Sent to the node that holds the room it was offered: it leaves this
    // one, connects there with its session's key and asks again, as the
    // game's room client does.
    void on(Client& client, net::RedirectEvent& event) {
        const auto to = net::parseServerAddress(event.address);
        std::error_code error;
        const auto address = to ? asio::ip::make_address(to->host, error) : asio::ip::address{};
        if (!to || error) {
            fail("a redirect to " + event.address + ", which is no address");
            finish();
            return;
        }
        // Its frames are being read: the socket and reader change once that is done.
        client.following = true;
        asio::post(io_, [this, &client, node = tcp::endpoint(address, to->port)] { follow(client, node); });
    }
    void follow(Client& client, const tcp::endpoint& node) {
        std::error_code error;
        std::vector<std::uint8_t> goodbye;
        net::wire::appendFrame(goodbye, net::Request{net::DisconnectRequest{}});
        asio::write(client.socket, asio::buffer(goodbye), error);
        ++client.generation;
        client.socket.close(error);
        client.socket = tcp::socket(io_);
        client.reader = net::wire::FrameReader{};
        client.pending.clear();
        client.writing.clear();
        client.writeInFlight = false;
        open(client, node, [] {});
    }
    void on(Client& client, net::JoinFailedEvent& event) {
        if (event.operation == net::JoinOperation::JoinRandomRoom && event.code == net::failure::kNoRoomAvailable) {
            send(client, net::CreateRoomRequest{std::nullopt, net::RoomOptions{2, 10'000, true, true}});
        } else {
            fail("join failed: " + event.message);
            finish();
        }
    }
    void on(Client& client, net::JoinedRoomEvent& event) {
        if (client.storm) {
            result_.stormJoinUs.push_back(microsecondsBetween(client.joinAskedAt, Clock::now()));
            if (++result_.stormJoins == 2 * stormRooms_) result_.stormEnd = Clock::now();
            return;
        }
        if (event.masterActor == event.localActor) {
            rooms_.push_back(std::make_unique<Room>(io_, client.index, client.node));
            roomByName_[event.roomName] = static_cast<int>(rooms_.size()) - 1;
            client.room = static_cast<int>(rooms_.size()) - 1;
            ++result_.roomsByNode[static_cast<std::size_t>(client.node)];
        } else {
            const auto it = roomByName_.find(event.roomName);
            if (it == roomByName_.end() || rooms_[it->second]->guest != -1) {
                fail("connection " + std::to_string(client.index) + " joined a room it should not have");
                finish();
                return;
            }
            client.room = it->second;
            rooms_[it->second]->guest = client.index;
            const int node = rooms_[it->second]->node;
            result_.joins.push_back(JoinSample{static_cast<std::uint16_t>(node),
                                               microsecondsBetween(client.joinAskedAt, Clock::now())});
        }
        ++nextJoin_;
        joinNext();
    }
    void on(Client& client, net::PlayerLeftEvent&) {
        if (!finishing_ && !client.storm) fail("a player left a room during the run");
    }
    void on(Client& client, net::RpcEvent& call) { receive(client, call); }
    template <class Other>
    void on(Client&, Other&) {}

    // ---- the match's traffic ----

    void startTraffic() {
        trafficStarted_ = true;
        setupTimer_.cancel();
        // Every generator starts together, so that the server's time is
        // sampled over traffic alone.
        timeline_.trafficStarts.arrive_and_wait();
        arrivedAtStart_ = true;
        // The time between two moves in a room: 2 seconds at a rate of 0.5.
        const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / options_.movesPerSecond));
        // Each room starts at a random point within one period, so the moves are spread out
        // instead of arriving in bursts.
        std::uniform_int_distribution<Clock::rep> phase(0, period.count());
        const auto now = Clock::now();
        for (auto& room : rooms_) {
            room->nextMove = now + Clock::duration(phase(random_));
            scheduleMove(*room, period);
        }
        const auto length = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options_.seconds));
        endTimer_.expires_after(length);
        endTimer_.async_wait([this](std::error_code error) {
            if (error) return;
            // Comes before draining, so that the wait for the last calls is not part of the
            // server's measured time.
            leaveTimeline();
            drain(Clock::now() + kDrainTime);
        });
        if (stormRooms_ > 0) {
            // A run of 3 seconds storms after 1 second, a run of 60 after 2. Playing shards have
            // no storm rooms and skip this.
            stormTimer_.expires_after(std::min<Clock::duration>(length / 3, 2s));
            stormTimer_.async_wait([this](std::error_code error) {
                if (!error) startStorm();
            });
        }
    }

    void startStorm() {
        result_.stormStart = Clock::now();
        for (auto& client : clients_) askToJoin(*client);
    }

    void scheduleMove(Room& room, Clock::duration period) {
        room.timer.expires_at(room.nextMove);
        room.timer.async_wait([this, &room, period](std::error_code error) {
            // Ends the chain: the timer is not set again once traffic has stopped.
            if (error || trafficStopped_) return;
            move(room);
            room.nextMove += period;  // a steady pace, whatever the timer's lateness
            scheduleMove(room, period);
        });
    }

    // A guest's move goes to the master, which relays it on arrival, making three calls; a
    // master's move is relayed at once, making two. At rate 0.5, 100 rooms in 60 seconds make
    // about 3000 moves and so 7500 calls. Numbers are unique within the shard, not just the room.
    void move(Room& room) {
        const int number = ++moves_;
        if (room.guestMoves) {
            call(*clients_[room.guest], *clients_[room.master], CallKind::MasterCalledMove, number,
                 net::RpcTarget::MasterClient, {number, net::IntArray{}, false, false});
        } else {
            relay(room, number, true);  // the master's own call to itself never leaves it
        }
        room.guestMoves = !room.guestMoves;
    }

    void relay(Room& room, int number, bool masterMoved) {
        Client& master = *clients_[room.master];
        Client& guest = *clients_[room.guest];
        // The card is a filler that stays within 1 to 40: move 39 sends 40, and move 40 sends 1.
        // Both calls are expected at the guest alone, in this order.
        call(master, guest, CallKind::RiceviMossa, number, net::RpcTarget::All,
             {net::IntArray{std::vector<std::int32_t>{number % 40 + 1}}, number, masterMoved, false});
        call(master, guest, CallKind::ChangeTurn, -1, net::RpcTarget::All, {!masterMoved});
    }

    void call(Client& from, Client& to, CallKind kind, int number, net::RpcTarget target, std::vector<net::Value> args) {
        ++result_.calls;
        ++result_.callsByNode[static_cast<std::size_t>(rooms_[static_cast<std::size_t>(from.room)]->node)];
        ++outstanding_;
        to.expected.push_back(Expected{kind, number, Clock::now()});
        send(from, net::RpcRequest{kControllerView, nameOf(kind), target, std::move(args)});
    }

    void receive(Client& client, const net::RpcEvent& event) {
        const auto now = Clock::now();
        CallKind kind;
        int number = -1;
        if (event.name == nameOf(CallKind::MasterCalledMove) && !event.args.empty()) {
            kind = CallKind::MasterCalledMove;
            number = std::get<std::int32_t>(event.args[0]);
        } else if (event.name == nameOf(CallKind::RiceviMossa) && event.args.size() > 1) {
            kind = CallKind::RiceviMossa;
            number = std::get<std::int32_t>(event.args[1]);
        } else if (event.name == nameOf(CallKind::ChangeTurn)) {
            kind = CallKind::ChangeTurn;
        } else {
            fail("unexpected call '" + event.name + "'");
            return;
        }
        const auto matches = [&](const Expected& e) { return e.kind == kind && e.move == number; };
        const auto it = std::find_if(client.expected.begin(), client.expected.end(), matches);
        if (it == client.expected.end()) {
            fail("a call nobody sent: " + event.name);
            return;
        }
        if (it != client.expected.begin()) ++result_.outOfOrder;
        result_.relays.push_back(RelaySample{microsecondsBetween(epoch_, it->sentAt) / 1000,
                                             microsecondsBetween(it->sentAt, now),
                                             static_cast<std::uint16_t>(rooms_[static_cast<std::size_t>(client.room)]->node)});
        client.expected.erase(it);
        ++result_.delivered;
        --outstanding_;
        // The master relays each move it is sent, as the match controller does.
        if (kind == CallKind::MasterCalledMove && !trafficStopped_) relay(*rooms_[client.room], number, false);
    }

    // ---- the end ----

    void drain(Clock::time_point deadline) {
        // Looks every 10 ms whether everything has arrived. The deadline is passed along
        // unchanged, so the repeats do not extend it.
        trafficStopped_ = true;
        if (outstanding_ == 0 || Clock::now() >= deadline) {
            finish();
            return;
        }
        endTimer_.expires_after(10ms);
        endTimer_.async_wait([this, deadline](std::error_code error) {
            if (!error) drain(deadline);
        });
    }

    // A generator that stops early, or fails, must not hold up the others.
    void leaveTimeline() {
        // A shard that never reached the start drops out of both barriers, which lowers the number
        // they wait for. One that did start only arrives at the end, without waiting. The flags
        // then turn later calls into no-ops, as this runs both when traffic ends and when the loop
        // returns.
        if (!arrivedAtStart_) {
            timeline_.trafficStarts.arrive_and_drop();
            timeline_.trafficEnds.arrive_and_drop();
        } else if (!arrivedAtEnd_) {
            [[maybe_unused]] auto token = timeline_.trafficEnds.arrive();
        }
        arrivedAtStart_ = arrivedAtEnd_ = true;
    }

    void finish() {
        // Several failures may each ask to finish; only the first does anything.
        if (finishing_) return;
        finishing_ = true;
        trafficStopped_ = true;
        for (auto& room : rooms_) room->timer.cancel();
        keepAliveTimer_.cancel();
        setupTimer_.cancel();
        stormTimer_.cancel();
        for (auto& client : clients_) {
            if (client->socket.is_open()) send(*client, net::DisconnectRequest{});
        }
        // Time for the goodbyes to be written, then every socket goes.
        endTimer_.expires_after(200ms);
        endTimer_.async_wait([this](std::error_code) {
            for (auto& client : clients_) {
                std::error_code ignored;
                client->socket.close(ignored);
            }
        });
    }

    void fail(std::string what) {
        // Counts every error but keeps only the first text, as later ones often follow from it. It
        // does not stop the run; callers that cannot go on call finish themselves.
        if (result_.errors++ == 0) result_.firstError = std::move(what);
    }

    const LoadOptions& options_;
    const int roomsToPlay_;
    const int stormRooms_;
    const int firstNode_;
    Timeline& timeline_;
    const Clock::time_point epoch_;
    std::mt19937_64 random_;
    std::string tag_;
    asio::io_context io_{1};
    std::vector<tcp::endpoint> endpoints_;  // by node
    asio::steady_timer keepAliveTimer_{io_};
    asio::steady_timer setupTimer_{io_};
    asio::steady_timer endTimer_{io_};
    asio::steady_timer stormTimer_{io_};
    std::vector<std::unique_ptr<Client>> clients_;
    std::vector<std::unique_ptr<Room>> rooms_;
    std::map<std::string, int> roomByName_;
    std::size_t keepAliveCursor_ = 0;
    int nextConnect_ = 0;
    int connected_ = 0;
    int nextJoin_ = 0;
    int moves_ = 0;
    bool trafficStarted_ = false;
    bool trafficStopped_ = false;
    bool finishing_ = false;
    bool arrivedAtStart_ = false;
    bool arrivedAtEnd_ = false;
    // Goes up in call and down in receive; zero means nothing is on its way.
    std::int64_t outstanding_ = 0;
    ShardResult result_;
};

// The i-th of n equal shares of total, the first ones taking what is left over.
int share(int total, int i, int n) { return total / n + (i < total % n ? 1 : 0); }

}  // namespace

LoadReport runLoad(const LoadOptions& options) {
    const int generators = std::clamp(options.generators, 1, std::max(1, options.rooms));
    // The storm's joins run on generators of their own, so that the playing
    // rooms' relay times are the server's, not a generator busy with joins.
    const int stormGenerators = options.stormRooms > 0 ? std::min(generators, options.stormRooms) : 0;
    const int threads = generators + stormGenerators;
    Timeline timeline(threads, options.serverPids);
    const auto epoch = Clock::now();
    std::vector<ShardResult> results(static_cast<std::size_t>(threads), ShardResult(options.servers.size()));
    std::vector<std::thread> running;
    for (int i = 0; i < threads; ++i) {
        running.emplace_back([&, i] {
            if (!options.cpus.empty()) {
                cpu_set_t set;
                CPU_ZERO(&set);
                CPU_SET(options.cpus[static_cast<std::size_t>(i) % options.cpus.size()], &set);
                ::pthread_setaffinity_np(::pthread_self(), sizeof set, &set);
            }
            const bool storm = i >= generators;
            Shard shard(options, storm ? 0 : share(options.rooms, i, generators),
                        storm ? share(options.stormRooms, i - generators, stormGenerators) : 0, i, timeline, epoch);
            results[static_cast<std::size_t>(i)] = shard.run();
        });
    }
    for (auto& thread : running) thread.join();

    LoadReport r;
    r.rooms = options.rooms;
    r.connections = 2 * options.rooms;
    r.generators = generators;
    r.seconds = options.seconds;
    r.stormRooms = options.stormRooms;
    std::vector<double> stormJoinMs;
    Clock::time_point stormStart = Clock::time_point::max(), stormEnd{};
    for (ShardResult& shard : results) {
        r.calls += shard.calls;
        r.delivered += shard.delivered;
        r.lost += shard.lost;
        r.outOfOrder += shard.outOfOrder;
        r.errors += shard.errors;
        r.stormJoins += shard.stormJoins;
        if (r.firstError.empty()) r.firstError = shard.firstError;
        for (const std::uint32_t us : shard.stormJoinUs) stormJoinMs.push_back(us / 1000.0);
        if (shard.stormStart != Clock::time_point{}) stormStart = std::min(stormStart, shard.stormStart);
        stormEnd = std::max(stormEnd, shard.stormEnd);
    }
    if (options.stormRooms > 0 && r.stormJoins < 2 * options.stormRooms) {
        if (r.errors++ == 0) r.firstError = "the storm's joins did not all finish within the traffic";
    }
    const bool stormed = stormEnd > stormStart;
    const auto fromEpochMs = [&](Clock::time_point t) { return microsecondsBetween(epoch, t) / 1000; };
    const std::uint32_t stormFromMs = stormed ? fromEpochMs(stormStart) : 0;
    const std::uint32_t stormToMs = stormed ? fromEpochMs(stormEnd) : 0;
    const std::size_t nodes = options.servers.size();
    std::vector<double> relayMs, stormRelayMs, joinMs;
    std::vector<std::vector<double>> relayByNode(nodes), joinByNode(nodes);
    r.nodes.resize(nodes);
    for (const ShardResult& shard : results) {
        for (const RelaySample& sample : shard.relays) {
            relayMs.push_back(sample.us / 1000.0);
            relayByNode[sample.node].push_back(sample.us / 1000.0);
            if (stormed && sample.sentMs >= stormFromMs && sample.sentMs <= stormToMs) {
                stormRelayMs.push_back(sample.us / 1000.0);
            }
        }
        for (const JoinSample& join : shard.joins) {
            joinMs.push_back(join.us / 1000.0);
            joinByNode[join.node].push_back(join.us / 1000.0);
        }
        for (std::size_t n = 0; n < nodes; ++n) {
            r.nodes[n].calls += shard.callsByNode[n];
            r.nodes[n].rooms += shard.roomsByNode[n];
        }
    }
    for (std::size_t n = 0; n < nodes; ++n) {
        NodeLoad& node = r.nodes[n];
        node.server = options.servers[n].host + ":" + std::to_string(options.servers[n].port);
        node.delivered = static_cast<std::int64_t>(relayByNode[n].size());
        node.relayMs = percentiles(std::move(relayByNode[n]));
        node.joinMs = percentiles(std::move(joinByNode[n]));
        if (n < timeline.pids.size() && timeline.atStart[n] && timeline.atEnd[n]) {
            node.cpuSeconds = timeline.atEnd[n]->cpuSeconds - timeline.atStart[n]->cpuSeconds;
            node.rssKib = timeline.atEnd[n]->rssKib;
            r.serverCpuSeconds = r.serverCpuSeconds.value_or(0.0) + *node.cpuSeconds;
            r.serverRssKib = r.serverRssKib.value_or(0) + *node.rssKib;
        }
    }
    r.relayMs = percentiles(std::move(relayMs));
    r.joinMs = percentiles(std::move(joinMs));
    r.relayDuringStormMs = percentiles(std::move(stormRelayMs));
    r.stormJoinMs = percentiles(std::move(stormJoinMs));
    if (stormed) r.stormSeconds = std::chrono::duration<double>(stormEnd - stormStart).count();
    return r;
}

}  // namespace scopa::sim
