#include <unistd.h>

#include <gtest/gtest.h>

#include "server_fixture.h"
#include "support/black_hole.h"

// Reaching a server that never answers, or a name that never resolves, must
// not hold up the device's frames: the connect is given up after its limit
// and the device hears that the service is unreachable.
namespace scopa::server::testing {
namespace {

using scopa::testing::BlackHole;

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
