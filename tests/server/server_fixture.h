#pragma once

#include <poll.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/write.hpp>
#include <gtest/gtest.h>

#include "engine/scratch_folder.h"
#include "net/room_fixture.h"
#include "net/tcp_client_transport.h"
#include "net/wire/frame_reader.h"
#include "net/wire/message_codec.h"
#include "room_server.h"

// A real scopa-server in the test's process, on 127.0.0.1 and a free port,
// with clients that talk to it over real sockets. Every wait is bounded in
// wall time, and the server is stopped, its thread joined, before its log is
// read: it is the server thread's until then.
namespace scopa::server::testing {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

inline ServerSettings loopbackSettings() {
    ServerSettings settings;
    settings.port = 0;
    return settings;
}

class RunningServer {
public:
    explicit RunningServer(ServerSettings settings = loopbackSettings()) : server_(std::move(settings), log) {
        const net::ServerAddress listening = server_.start();
        endpoint = asio::ip::tcp::endpoint(asio::ip::make_address(listening.host), listening.port);
        thread_ = std::thread([this] { server_.run(); });
    }
    ~RunningServer() { stop(); }

    void stop() {
        if (!thread_.joinable()) return;
        server_.requestStop();
        thread_.join();
    }
    net::ServerAddress address() const { return {"127.0.0.1", endpoint.port()}; }

    engine::Log log{"scopa-server"};
    asio::ip::tcp::endpoint endpoint;

private:
    RoomServer server_;
    std::thread thread_;
};

// A client that speaks frames by hand, so it can send what no room client
// would. Its reads wait at most the time given.
class RawClient {
public:
    explicit RawClient(const asio::ip::tcp::endpoint& server) : socket_(io_) { socket_.connect(server); }
    // From a source address of its own (any of 127.0.0.0/8 is loopback).
    RawClient(const asio::ip::tcp::endpoint& server, const std::string& from) : socket_(io_) {
        socket_.open(asio::ip::tcp::v4());
        socket_.bind(asio::ip::tcp::endpoint(asio::ip::make_address(from), 0));
        socket_.connect(server);
    }

    void sendBytes(const Bytes& bytes) {
        std::error_code ignored;  // a server that closed on us already is what some tests expect
        asio::write(socket_, asio::buffer(bytes), ignored);
    }
    void send(const net::Request& request) { sendBytes(net::wire::encodeFrame(request)); }

    // The next event, skipping keep-alives; none when the wait ran out or
    // the server closed the connection.
    std::optional<net::Event> next(std::chrono::milliseconds wait = 2000ms) {
        const auto deadline = std::chrono::steady_clock::now() + wait;
        while (true) {
            if (!frames_.empty()) {
                const auto [type, payload] = std::move(frames_.front());
                frames_.erase(frames_.begin());
                if (type == net::wire::FrameType::GoingAway) sawGoodbye = true;
                if (net::wire::isControl(type)) continue;
                std::string error;
                auto event = net::wire::decodeEvent({type, payload}, error);
                EXPECT_TRUE(event) << error;
                return event;
            }
            if (closed || !readSome(deadline)) return std::nullopt;
        }
    }
    template <class E>
    std::optional<E> nextOf(std::chrono::milliseconds wait = 2000ms) {
        auto event = next(wait);
        if (!event) return std::nullopt;
        if (auto* match = std::get_if<E>(&*event)) return *match;
        ADD_FAILURE() << "expected event " << net::Event{E{}}.index() << ", got " << event->index();
        return std::nullopt;
    }
    // Reads and drops everything until the server closes the connection.
    bool closedWithin(std::chrono::milliseconds wait) {
        const auto deadline = std::chrono::steady_clock::now() + wait;
        while (!closed && readSome(deadline)) {
            for (const auto& [type, payload] : frames_) sawGoodbye |= type == net::wire::FrameType::GoingAway;
            frames_.clear();
        }
        return closed;
    }

    bool closed = false;
    bool sawGoodbye = false;

private:
    bool readSome(std::chrono::steady_clock::time_point deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd entry{socket_.native_handle(), POLLIN, 0};
        if (::poll(&entry, 1, static_cast<int>(left.count())) <= 0) return false;
        std::array<std::uint8_t, 4096> buffer{};
        std::error_code error;
        const std::size_t n = socket_.read_some(asio::buffer(buffer), error);
        if (error) {
            closed = true;
            return false;
        }
        EXPECT_TRUE(reader_.feed({buffer.data(), n}, [&](const net::wire::FrameView& frame) {
            frames_.emplace_back(frame.type, Bytes(frame.payload.begin(), frame.payload.end()));
        })) << reader_.error();
        return true;
    }

    asio::io_context io_{1};
    asio::ip::tcp::socket socket_;
    net::wire::FrameReader reader_;
    std::vector<std::pair<net::wire::FrameType, Bytes>> frames_;
};

// Connects to the classic world as `userId`, which is its nickname too.
inline void connect(RawClient& client, const std::string& userId) {
    client.send(net::ConnectRequest{"1Classica", userId, userId});
    ASSERT_TRUE(client.nextOf<net::ConnectedEvent>());
}

// One device whose room client talks to the server: the scenes, template,
// journal and call recorder of the room tests.
struct ServerPeer {
    ServerPeer(const std::filesystem::path& folder, const std::string& name, const net::ServerAddress& server,
               net::TcpClientOptions options = {})
        : device(engine::testing::testDeviceOptions(folder, name)) {
        for (const char* scene : {"LauncherScene", "TableScene1", "TableScene2"}) {
            device.scenes().add(scene, [scene](engine::Device& d) { d.createObject(scene); });
        }
        device.templates().add(net::testing::kController, [](engine::Device& d) -> engine::GameObject& {
            engine::GameObject& object = d.createObject(net::testing::kController);
            object.addComponent<net::NetworkView>();
            object.addComponent<net::testing::CallRecorder>();
            return object;
        });
        engine::GameObject& keeper = device.createObject("journal");
        device.world().dontDestroyOnLoad(keeper);
        journal = &keeper.addComponent<net::testing::Journal>();
        net::connectToServer(device, server, options);
        client().setAutomaticallySyncScene(true);
    }

    net::RoomClient& client() { return net::roomClient(device); }
    net::testing::CallRecorder* controller() { return device.world().findObjectOfType<net::testing::CallRecorder>(); }
    bool heard(const std::string& line) const { return journal->heard(line); }

    engine::Device device;
    net::testing::Journal* journal;
};

// Devices stepped on 20 ms frames, with a little real time between frames
// for the sockets; every wait gives up after a bounded wall time.
class ServerTest : public ::testing::Test {
protected:
    ServerPeer& addPeer(const std::string& name, const net::ServerAddress& server, net::TcpClientOptions options = {}) {
        peers.push_back(std::make_unique<ServerPeer>(folder.path(), name, server, options));
        return *peers.back();
    }
    void tick() {
        for (auto& peer : peers) peer->device.step(0.02);
        std::this_thread::sleep_for(1ms);
    }
    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds wait = 3000ms) {
        const auto deadline = std::chrono::steady_clock::now() + wait;
        while (!done() && std::chrono::steady_clock::now() < deadline) tick();
        return done();
    }
    void runFor(std::chrono::milliseconds wait) {
        runUntil([] { return false; }, wait);
    }
    // Both devices in the classic room "Tavolo", the first one its master.
    void seatTwo(ServerPeer& master, ServerPeer& guest) {
        ASSERT_TRUE(master.client().connect("1Classica", "MARCO", "Marco"));
        ASSERT_TRUE(guest.client().connect("1Classica", "LUCA", "Luca"));
        ASSERT_TRUE(runUntil([&] { return master.client().isConnectedAndReady() && guest.client().isConnectedAndReady(); }));
        ASSERT_TRUE(master.client().createRoom("Tavolo", net::RoomOptions{2, 10'000, true, true}));
        ASSERT_TRUE(runUntil([&] { return master.client().inRoom(); }));
        ASSERT_TRUE(guest.client().joinRoom("Tavolo"));
        ASSERT_TRUE(runUntil([&] { return guest.client().inRoom() && master.client().roomPlayerCount() == 2; }));
    }
    // Only `running` steps for `wait` of wall time: the others' frames stand
    // still, as a phone asleep would.
    static void onlyStep(ServerPeer& running, std::chrono::milliseconds wait) {
        const auto until = std::chrono::steady_clock::now() + wait;
        while (std::chrono::steady_clock::now() < until) {
            running.device.step(0.02);
            std::this_thread::sleep_for(5ms);
        }
    }

    engine::testing::ScratchFolder folder;
    std::vector<std::unique_ptr<ServerPeer>> peers;
};

}  // namespace scopa::server::testing
