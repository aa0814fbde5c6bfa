#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "server_fixture.h"

// Reaching a server that never answers, or a name that never resolves, must
// not hold up the device's frames: the connect is given up after its limit
// and the device hears that the service is unreachable.
namespace scopa::server::testing {
namespace {

// A listener whose backlog is full and never accepted from: the system drops
// every further connection's first packet, as a black-holed address does.
class BlackHole {
public:
    BlackHole() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        ::listen(listener_, 0);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        // Connects that fill the backlog, then one that must hang.
        for (int i = 0; i < 4; ++i) fillers_.push_back(startConnect());
    }
    ~BlackHole() {
        for (int fd : fillers_) ::close(fd);
        ::close(listener_);
    }
    // Whether a fresh connect here stays unanswered for a while.
    bool swallows() {
        const int probe = startConnect();
        pollfd entry{probe, POLLOUT, 0};
        const bool answered = ::poll(&entry, 1, 300) > 0;
        fillers_.push_back(probe);
        return !answered;
    }
    std::uint16_t port() const { return port_; }

private:
    int startConnect() const {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port_);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        return fd;
    }

    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::vector<int> fillers_;
};

class ConnectTimeoutTest : public ServerTest {
protected:
    // A blocking connect would hang the test for minutes; this ends it.
    void SetUp() override { ::alarm(60); }
    void TearDown() override { ::alarm(0); }

    // Steps the device until it hears the service is unreachable; returns
    // how long that took, and the longest frame meanwhile.
    std::pair<std::chrono::milliseconds, std::chrono::milliseconds> framesUntilUnreachable(ServerPeer& device) {
        const auto started = std::chrono::steady_clock::now();
        std::chrono::steady_clock::duration longestFrame{};
        while (!device.heard("disconnected: service unreachable") &&
               std::chrono::steady_clock::now() - started < 20'000ms) {
            const auto frameStart = std::chrono::steady_clock::now();
            device.device.step(0.02);
            longestFrame = std::max(longestFrame, std::chrono::steady_clock::now() - frameStart);
            std::this_thread::sleep_for(5ms);
        }
        return {std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started),
                std::chrono::duration_cast<std::chrono::milliseconds>(longestFrame)};
    }
};

TEST_F(ConnectTimeoutTest, AServerThatNeverAnswersIsGivenUpAtTheConnectLimitWhileFramesRunOn) {
    BlackHole hole;
    if (!hole.swallows()) GTEST_SKIP() << "this system answers connects to a full backlog";
    ServerPeer& device = addPeer("device", {"127.0.0.1", hole.port()}, {10'000ms, 1000ms});
    const auto before = std::chrono::steady_clock::now();
    ASSERT_TRUE(device.client().connect("1Classica", "MARCO", "Marco"));
    EXPECT_LT(std::chrono::steady_clock::now() - before, 500ms) << "connect() waited";
    const auto [tookMs, longestFrameMs] = framesUntilUnreachable(device);
    EXPECT_TRUE(device.heard("disconnected: service unreachable"));
    EXPECT_GE(tookMs, 900ms);
    EXPECT_LT(tookMs, 5000ms);
    EXPECT_LT(longestFrameMs, 500ms);
    EXPECT_FALSE(device.client().isConnected());
}

TEST_F(ConnectTimeoutTest, ANameThatDoesNotResolveIsReportedWithoutHoldingUpAFrame) {
    ServerPeer& device = addPeer("device", {"no-such-host.invalid", 7450}, {10'000ms, 2000ms});
    ASSERT_TRUE(device.client().connect("1Classica", "MARCO", "Marco"));
    const auto [tookMs, longestFrameMs] = framesUntilUnreachable(device);
    EXPECT_TRUE(device.heard("disconnected: service unreachable"));
    EXPECT_LT(tookMs, 5000ms);
    EXPECT_LT(longestFrameMs, 500ms);
}

TEST_F(ConnectTimeoutTest, ARefusedConnectionIsReportedAtOnceAndTheNextAddressOfANameIsTried) {
    // Nothing listens on this port, on either loopback address.
    const std::uint16_t closedPort = [] {
        asio::io_context io;
        asio::ip::tcp::acceptor probe(io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
        return probe.local_endpoint().port();
    }();
    ServerPeer& refused = addPeer("refused", {"127.0.0.1", closedPort});
    ASSERT_TRUE(refused.client().connect("1Classica", "MARCO", "Marco"));
    const auto [tookMs, longestFrameMs] = framesUntilUnreachable(refused);
    EXPECT_LT(tookMs, 2000ms);

    // "localhost" may name ::1 first, where the server does not listen.
    RunningServer server;
    ServerPeer& byName = addPeer("byName", {"localhost", server.endpoint.port()});
    ASSERT_TRUE(byName.client().connect("1Classica", "LUCA", "Luca"));
    EXPECT_TRUE(runUntil([&] { return byName.client().isConnectedAndReady(); }, 5000ms));
}

}  // namespace
}  // namespace scopa::server::testing
