#include "load_generator.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include <asio/connect.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>
#include <asio/write.hpp>

#include "net/wire/frame_reader.h"
#include "net/wire/message_codec.h"

namespace scopa::sim {
namespace {

using Clock = std::chrono::steady_clock;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

// Connections being opened at once; more only fill the server's backlog.
constexpr int kConnectWindow = 256;
constexpr auto kKeepAliveEvery = 3s;
constexpr std::chrono::milliseconds kKeepAliveTick{10};
constexpr auto kDrainTime = 3s;
constexpr int kControllerView = 1001;  // the master's match controller

enum class CallKind { MasterCalledMove, RiceviMossa, ChangeTurn };

constexpr const char* nameOf(CallKind kind) {
    switch (kind) {
        case CallKind::MasterCalledMove: return "MasterCalledMove";
        case CallKind::RiceviMossa: return "RiceviMossa";
        case CallKind::ChangeTurn: return "ChangeTurn";
    }
    return "?";
}

// A call on its way to one receiver. ChangeTurn carries no number, so it is
// known by its place in the stream alone.
struct Expected {
    CallKind kind;
    int move;  // -1 for ChangeTurn
    Clock::time_point sentAt;
};

struct Client {
    Client(asio::io_context& io, int i) : socket(io), index(i) {}

    tcp::socket socket;
    const int index;
    net::wire::FrameReader reader;
    std::array<std::uint8_t, 4096> in{};
    std::vector<std::uint8_t> pending;
    std::vector<std::uint8_t> writing;
    bool writeInFlight = false;
    Clock::time_point lastSent = Clock::now();
    int room = -1;
    std::deque<Expected> expected;  // sending order
};

struct Room {
    Room(asio::io_context& io, int m) : master(m), timer(io) {}
    int master;
    int guest = -1;
    asio::steady_timer timer;
    Clock::time_point nextMove;
    bool guestMoves = true;
};

class LoadRun {
public:
    explicit LoadRun(const LoadOptions& options) : options_(options), random_(std::random_device{}()) {
        tag_ = "1Load" + std::to_string(random_());  // a world of its own on a shared server
    }

    LoadReport run() {
        asio::ip::tcp::resolver resolver(io_);
        std::error_code error;
        const auto found = resolver.resolve(options_.server.host, std::to_string(options_.server.port), error);
        if (error || found.empty()) {
            fail("cannot resolve " + options_.server.host + ": " + error.message());
            return report();
        }
        endpoint_ = found.begin()->endpoint();
        for (int i = 0; i < 2 * options_.rooms; ++i) clients_.push_back(std::make_unique<Client>(io_, i));
        for (int i = 0; i < std::min<int>(kConnectWindow, clients_.size()); ++i) connectNext();
        keepAlive();
        // Setting up may take its time, but not for ever.
        setupTimer_.expires_after(60s + std::chrono::milliseconds(options_.rooms * 10));
        setupTimer_.async_wait([this](std::error_code e) {
            if (!e && !trafficStarted_) {
                fail("rooms not all paired in time");
                finish();
            }
        });
        io_.run();
        return report();
    }

private:
    // ---- connections ----

    void connectNext() {
        if (nextConnect_ >= static_cast<int>(clients_.size())) return;
        Client& client = *clients_[nextConnect_++];
        client.socket.async_connect(endpoint_, [this, &client](std::error_code error) {
            if (error) {
                fail("connection " + std::to_string(client.index) + ": " + error.message());
                finish();
                return;
            }
            client.socket.set_option(tcp::no_delay(true));
            send(client, net::ConnectRequest{tag_, "LOAD" + std::to_string(client.index), "load"});
            read(client);
            connectNext();
        });
    }

    void read(Client& client) {
        client.socket.async_read_some(asio::buffer(client.in), [this, &client](std::error_code error, std::size_t n) {
            if (error) {
                if (!finishing_) fail("connection " + std::to_string(client.index) + " closed: " + error.message());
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
        asio::async_write(client.socket, asio::buffer(client.writing), [this, &client](std::error_code error, std::size_t) {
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
            const std::size_t slice = clients_.size() * kKeepAliveTick.count() / 1000 + 1;
            for (std::size_t n = 0; n < slice && !clients_.empty(); ++n) {
                Client& client = *clients_[keepAliveCursor_++ % clients_.size()];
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
        std::visit([&](auto& e) { on(client, e); }, *event);
    }

    void on(Client&, net::ConnectedEvent&) {
        if (++connected_ == static_cast<int>(clients_.size())) joinNext();
    }
    // One join at a time: every room but the newest is full, so an even
    // connection finds none and creates one, and the odd one after it takes
    // that one. Pairs form through random joins, and none is left alone.
    void joinNext() {
        if (nextJoin_ == static_cast<int>(clients_.size())) {
            startTraffic();
            return;
        }
        send(*clients_[nextJoin_], net::JoinRandomRoomRequest{});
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
        if (event.masterActor == event.localActor) {
            rooms_.push_back(std::make_unique<Room>(io_, client.index));
            roomByName_[event.roomName] = static_cast<int>(rooms_.size()) - 1;
            client.room = static_cast<int>(rooms_.size()) - 1;
        } else {
            const auto it = roomByName_.find(event.roomName);
            if (it == roomByName_.end() || rooms_[it->second]->guest != -1) {
                fail("connection " + std::to_string(client.index) + " joined a room it should not have");
                finish();
                return;
            }
            client.room = it->second;
            rooms_[it->second]->guest = client.index;
        }
        ++nextJoin_;
        joinNext();
    }
    void on(Client&, net::PlayerLeftEvent&) {
        if (!finishing_) fail("a player left a room during the run");
    }
    void on(Client& client, net::RpcEvent& call) { receive(client, call); }
    template <class Other>
    void on(Client&, Other&) {}

    // ---- the match's traffic ----

    void startTraffic() {
        trafficStarted_ = true;
        setupTimer_.cancel();
        const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / options_.movesPerSecond));
        std::uniform_int_distribution<Clock::rep> phase(0, period.count());
        const auto now = Clock::now();
        for (auto& room : rooms_) {
            room->nextMove = now + Clock::duration(phase(random_));
            scheduleMove(*room, period);
        }
        endTimer_.expires_after(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options_.seconds)));
        endTimer_.async_wait([this](std::error_code error) {
            if (!error) drain(Clock::now() + kDrainTime);
        });
    }

    void scheduleMove(Room& room, Clock::duration period) {
        room.timer.expires_at(room.nextMove);
        room.timer.async_wait([this, &room, period](std::error_code error) {
            if (error || trafficStopped_) return;
            move(room);
            room.nextMove += period;  // a steady pace, whatever the timer's lateness
            scheduleMove(room, period);
        });
    }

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
        call(master, guest, CallKind::RiceviMossa, number, net::RpcTarget::All,
             {net::IntArray{std::vector<std::int32_t>{number % 40 + 1}}, number, masterMoved, false});
        call(master, guest, CallKind::ChangeTurn, -1, net::RpcTarget::All, {!masterMoved});
    }

    void call(Client& from, Client& to, CallKind kind, int number, net::RpcTarget target, std::vector<net::Value> args) {
        ++calls_;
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
        if (it != client.expected.begin()) ++outOfOrder_;
        relayUs_.push_back(static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::microseconds>(now - it->sentAt).count()));
        client.expected.erase(it);
        ++delivered_;
        --outstanding_;
        // The master relays each move it is sent, as the match controller does.
        if (kind == CallKind::MasterCalledMove && !trafficStopped_) relay(*rooms_[client.room], number, false);
    }

    // ---- the end ----

    void drain(Clock::time_point deadline) {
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

    void finish() {
        if (finishing_) return;
        finishing_ = true;
        trafficStopped_ = true;
        lost_ = outstanding_;
        for (auto& room : rooms_) room->timer.cancel();
        keepAliveTimer_.cancel();
        setupTimer_.cancel();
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
        if (errors_++ == 0) firstError_ = std::move(what);
    }

    LoadReport report() {
        LoadReport r;
        r.rooms = options_.rooms;
        r.connections = static_cast<int>(clients_.size());
        r.calls = calls_;
        r.delivered = delivered_;
        r.lost = lost_;
        r.outOfOrder = outOfOrder_;
        r.errors = errors_;
        r.firstError = firstError_;
        if (!relayUs_.empty()) {
            std::sort(relayUs_.begin(), relayUs_.end());
            const auto at = [&](double q) {
                return relayUs_[std::min(relayUs_.size() - 1, static_cast<std::size_t>(q * relayUs_.size()))] / 1000.0;
            };
            r.relayP50Ms = at(0.50);
            r.relayP99Ms = at(0.99);
            r.relayMaxMs = relayUs_.back() / 1000.0;
        }
        return r;
    }

    LoadOptions options_;
    std::mt19937_64 random_;
    std::string tag_;
    asio::io_context io_{1};
    tcp::endpoint endpoint_;
    asio::steady_timer keepAliveTimer_{io_};
    asio::steady_timer setupTimer_{io_};
    asio::steady_timer endTimer_{io_};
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
    std::int64_t calls_ = 0, delivered_ = 0, outstanding_ = 0, lost_ = 0, outOfOrder_ = 0, errors_ = 0;
    std::string firstError_;
    std::vector<std::uint32_t> relayUs_;
};

}  // namespace

LoadReport runLoad(const LoadOptions& options) { return LoadRun(options).run(); }

}  // namespace scopa::sim
