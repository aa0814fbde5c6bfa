/*
 * Checks how connections end when the server stops and how many one address group may hold open,
 * first against a server in the test's process, then against the built binary run as a child. The
 * in-process tests lower the limit to 2, fill it and watch what the next client gets. The child
 * tests see only what a user would: printed lines, sockets, signals and exit codes.
 */
#include <signal.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "child_process.h"
#include "server_fixture.h"

namespace scopa::server::testing {
namespace {

class ShutdownTest : public ServerTest {};

TEST_F(ShutdownTest, DevicesInARoomHearTheServerIsGoingAwayWhenItStops) {
    RunningServer server;
    ServerPeer& master = addPeer("master", server.address());
    ServerPeer& guest = addPeer("guest", server.address());
    seatTwo(master, guest);

    // Returns once the server's thread is joined; the devices take no step meanwhile, so they hear
    // of the stop in the frames that runUntil steps afterwards.
    server.stop();
    ASSERT_TRUE(runUntil([&] { return !master.client().isConnected() && !guest.client().isConnected(); }));
    EXPECT_TRUE(master.heard("disconnected: server going away"));
    EXPECT_TRUE(guest.heard("disconnected: server going away"));
}

TEST(ConnectionLimit, OneAddressGetsNoMoreThanItsBoundAndASlotFreesWhenOneCloses) {
    ServerSettings settings = loopbackSettings();
    settings.maxConnectionsPerAddress = 2;
    RunningServer server(settings);
    // Held by pointer so that it can be closed mid-test while the second stays open.
    auto first = std::make_unique<RawClient>(server.endpoint);
    RawClient second(server.endpoint);
    first->send(net::ConnectRequest{"1Classica", "A", "A"});
    second.send(net::ConnectRequest{"1Classica", "B", "B"});
    // Both answers prove that the two slots are taken before the third client tries.
    ASSERT_TRUE(first->nextOf<net::ConnectedEvent>());
    ASSERT_TRUE(second.nextOf<net::ConnectedEvent>());
    RawClient third(server.endpoint);
    EXPECT_TRUE(third.closedWithin(2000ms));

    first.reset();
    // The server may not have seen the first close yet: a few tries.
    bool admitted = false;
    // Each try waits at most 100 ms, so about 2 s in all, and its client is destroyed before the
    // next one.
    for (int attempt = 0; attempt < 20 && !admitted; ++attempt) {
        RawClient again(server.endpoint);
        again.send(net::ConnectRequest{"1Classica", "C", "C"});
        admitted = again.nextOf<net::ConnectedEvent>(100ms).has_value();
    }
    EXPECT_TRUE(admitted);
    server.stop();
    EXPECT_TRUE(server.log.contains("refused a connection from 127.0.0.1: its address group 127.0.0.0/24 has 2 open already"));
}

TEST(ConnectionLimit, AddressesOfOneIpv4SlashTwentyFourCountAsOne) {
    ServerSettings settings = loopbackSettings();
    settings.maxConnectionsPerAddress = 2;
    RunningServer server(settings);
    RawClient first(server.endpoint, "127.0.0.1");
    RawClient second(server.endpoint, "127.0.0.2");
    first.send(net::ConnectRequest{"1Classica", "A", "A"});
    second.send(net::ConnectRequest{"1Classica", "B", "B"});
    ASSERT_TRUE(first.nextOf<net::ConnectedEvent>());
    ASSERT_TRUE(second.nextOf<net::ConnectedEvent>());
    RawClient third(server.endpoint, "127.0.0.3");
    EXPECT_TRUE(third.closedWithin(2000ms));
    RawClient elsewhere(server.endpoint, "127.0.1.1");
    elsewhere.send(net::ConnectRequest{"1Classica", "C", "C"});
    EXPECT_TRUE(elsewhere.nextOf<net::ConnectedEvent>());
}

TEST(ServerProcess, ListensOnAFreeLoopbackPortAndOnSigtermSaysGoodbyeToEveryClientThenExitsCleanly) {
    ChildProcess server(SCOPA_SERVER_PATH, {"--rooms", "127.0.0.1:0"});
    const std::string line = server.readLine(10'000ms);
    ASSERT_THAT(line, ::testing::MatchesRegex("rooms listening on 127\\.0\\.0\\.1:[0-9]+\n"));
    // The pattern above ensures digits after the last colon: a line ending in ":40001" gives
    // 40001, and stoi stops at the newline.
    const int port = std::stoi(line.substr(line.rfind(':') + 1));
    ASSERT_GT(port, 0);

    RawClient client(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<std::uint16_t>(port)));
    client.send(net::ConnectRequest{"1Classica", "MARCO", "Marco"});
    ASSERT_TRUE(client.nextOf<net::ConnectedEvent>(5000ms));
    server.signal(SIGTERM);
    EXPECT_TRUE(client.closedWithin(5000ms));
    // Set while closedWithin drains the frames, so it must be read after that call.
    EXPECT_TRUE(client.sawGoodbye);
    EXPECT_EQ(server.waitForExit(5000ms), 0);
}

TEST(ServerProcess, HelpTellsTheFlagsAndABadFlagIsRefused) {
    ChildProcess help(SCOPA_SERVER_PATH, {"--help"});
    std::string text;
    // Lines keep their newline, so a blank line in the help is not empty and does not end the
    // loop.
    for (std::string part; !(part = help.readLine(5000ms)).empty();) text += part;
    for (const char* flag : {"--rooms", "--keep-alive", "--first-frame", "--frames-per-second", "--frame-burst",
                             "--max-per-address"}) {
        EXPECT_THAT(text, ::testing::HasSubstr(flag));
    }
    EXPECT_EQ(help.waitForExit(5000ms), 0);

    // 99999 is above 65535, the highest TCP port.
    ChildProcess bad(SCOPA_SERVER_PATH, {"--rooms", "127.0.0.1:99999"});
    EXPECT_EQ(bad.waitForExit(5000ms), 2);
}

}  // namespace
}  // namespace scopa::server::testing
