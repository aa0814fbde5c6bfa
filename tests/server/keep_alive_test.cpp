/*
 * Shows what silence does to a link, seen from the server and from the device. Raw clients send
 * only the frames a test writes, so a test chooses which of them falls silent; the device clients
 * carry a time-out of their own and run while runFor and runUntil wait. Where two clients share a
 * room, the creator is seated first and the joiner is actor 2 in the events.
 */
#include <gtest/gtest.h>

#include "server_fixture.h"

// Keep-alive both ways, and the first-frame limit, on short settings: 300 ms
// of silence means gone.
namespace scopa::server::testing {
namespace {

// Serves as the server's limit and as the devices' own, so neither side is more patient than the
// other.
constexpr auto kSilence = 300ms;

ServerSettings shortKeepAlive() {
    ServerSettings s = loopbackSettings();
    s.keepAliveTimeout = kSilence;
    // Shorter than the silence limit, so a connection that sends nothing meets this one first, at
    // 200 ms rather than 300 ms.
    s.firstFrameTimeout = 200ms;
    return s;
}

// The creator must be seated before the joiner, who asks for the same room by name. A failed
// ASSERT returns from this helper only, and the calling test goes on. The 200 in the room's
// options is how many milliseconds a lost player's seat is held.
void seat(RawClient& client, const std::string& userId, bool creates) {
    client.send(net::ConnectRequest{"1Classica", userId, userId});
    ASSERT_TRUE(client.nextOf<net::ConnectedEvent>());
    if (creates) {
        client.send(net::CreateRoomRequest{"Tavolo", net::RoomOptions{2, 200, true, true}});
    } else {
        client.send(net::JoinRoomRequest{"Tavolo"});
    }
    ASSERT_TRUE(client.nextOf<net::JoinedRoomEvent>());
}

TEST(KeepAlive, AClientSilentPastTheTimeOutLosesItsSeatAfterTheRoomsTimeToLive) {
    RunningServer server(shortKeepAlive());
    RawClient talker(server.endpoint);
    RawClient silent(server.endpoint);
    seat(talker, "MARCO", true);
    seat(silent, "LUCA", false);
    ASSERT_TRUE(talker.nextOf<net::PlayerEnteredEvent>());

    const auto silentSince = std::chrono::steady_clock::now();
    std::optional<net::PlayerLeftEvent> left;
    std::optional<std::chrono::steady_clock::time_point> awayAt;
    // Sixty rounds of at most 50 ms give about 3 s, well past the 300 + 200 ms expected. One
    // keep-alive a round leaves the talker quiet for some 50 ms, far below the limit.
    for (int round = 0; round < 60 && !left; ++round) {
        Bytes alive;  // the talker keeps itself alive by hand
        net::wire::appendControlFrame(alive, net::wire::FrameType::KeepAlive);
        talker.sendBytes(alive);
        if (auto event = talker.next(50ms)) {
            if (const auto* away = std::get_if<net::PlayerAwayEvent>(&*event)) {
                awayAt = std::chrono::steady_clock::now();
                EXPECT_EQ(away->leavesInMs, 200);
            } else {
                // std::get throws on an event of a third kind, so anything but a seat held or a
                // player gone fails the test.
                left = std::get<net::PlayerLeftEvent>(*event);
            }
        }
    }
    ASSERT_TRUE(awayAt) << "the talker never heard the silent one's seat held";
    ASSERT_TRUE(left);
    EXPECT_EQ(left->actor, 2);
    // Gone only once silent past the time-out, and kept its seat 200 ms more.
    EXPECT_GE(std::chrono::steady_clock::now() - silentSince, kSilence + 200ms);
    EXPECT_FALSE(talker.closed);
}

TEST(KeepAlive, AConnectionThatSendsNothingAtAllIsClosedAtTheFirstFrameLimit) {
    RunningServer server(shortKeepAlive());
    RawClient mute(server.endpoint);
    EXPECT_TRUE(mute.closedWithin(2000ms));
    server.stop();
    EXPECT_TRUE(server.log.contains("no frame within 0.2 s of connecting"));
}

class DeviceKeepAliveTest : public ServerTest {};

TEST_F(DeviceKeepAliveTest, IdleDevicesStayInTheirRoomForManyTimeOutsBecauseBothSidesKeepTheLinkAlive) {
    RunningServer server(shortKeepAlive());
    const net::TcpClientOptions options{kSilence};
    ServerPeer& master = addPeer("master", server.address(), options);
    ServerPeer& guest = addPeer("guest", server.address(), options);
    ASSERT_TRUE(master.client().connect("1Classica", "MARCO", "Marco"));
    ASSERT_TRUE(guest.client().connect("1Classica", "LUCA", "Luca"));
    ASSERT_TRUE(runUntil([&] { return master.client().isConnectedAndReady() && guest.client().isConnectedAndReady(); }));
    ASSERT_TRUE(master.client().createRoom("Tavolo", net::RoomOptions{2, 200, true, true}));
    ASSERT_TRUE(runUntil([&] { return master.client().inRoom(); }));
    ASSERT_TRUE(guest.client().joinRoom("Tavolo"));
    ASSERT_TRUE(runUntil([&] { return master.heard("entered 2"); }));

    // That is 1.5 s. A link given up after 300 ms would cost its seat 200 ms later, at about 500
    // ms, so a loss would show within this wait.
    runFor(5 * kSilence);
    EXPECT_TRUE(master.client().inRoom());
    EXPECT_TRUE(guest.client().inRoom());
    EXPECT_FALSE(master.heard("left 2"));
    EXPECT_FALSE(guest.heard("disconnected: connection lost"));
}

TEST_F(DeviceKeepAliveTest, ADeviceTakesAServerThatSaysNothingForGoneAndHearsDisconnected) {
    // It accepts connections (the system completes them) and never speaks.
    asio::io_context io;
    // Port 0 lets the system pick a free port, read back below. Nothing is accepted and io is not
    // run, so the device gets a connection but not one byte.
    asio::ip::tcp::acceptor mute(io, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    ServerPeer& device = addPeer("device", {"127.0.0.1", mute.local_endpoint().port()}, {kSilence});
    ASSERT_TRUE(device.client().connect("1Classica", "MARCO", "Marco"));
    // At 150 ms, half the limit, the device must still be connected: the disconnection that
    // follows then comes from the silence, not from a failed connect.
    runFor(kSilence / 2);
    EXPECT_TRUE(device.client().isConnected());
    EXPECT_TRUE(runUntil([&] { return device.heard("disconnected: connection lost"); }, 3000ms));
    EXPECT_FALSE(device.client().isConnected());
}

}  // namespace
}  // namespace scopa::server::testing
