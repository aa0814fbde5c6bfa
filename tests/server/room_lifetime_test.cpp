#include <gtest/gtest.h>

#include "server_fixture.h"

// Rooms end: a dropped player's seat is held for a bounded time, one address
// cannot keep an unbounded number of rooms alive, and random matchmaking
// never seats a newcomer beside players who are gone.
namespace scopa::server::testing {
namespace {

void connect(RawClient& client, const std::string& userId) {
    client.send(net::ConnectRequest{"1Classica", userId, userId});
    ASSERT_TRUE(client.nextOf<net::ConnectedEvent>());
}

TEST(RoomLifetime, ARandomJoinNeverLandsInARoomWhoseOnlyPlayerIsHeldForADroppedLink) {
    RunningServer server;
    {
        RawClient dropped(server.endpoint);
        connect(dropped, "MARCO");
        dropped.send(net::CreateRoomRequest{std::nullopt, net::RoomOptions{4, 10'000, true, true}});
        ASSERT_TRUE(dropped.nextOf<net::JoinedRoomEvent>());
    }  // the link goes without a goodbye: the seat is held for 10 s
    std::this_thread::sleep_for(200ms);

    RawClient newcomer(server.endpoint);
    connect(newcomer, "LUCA");
    newcomer.send(net::JoinRandomRoomRequest{});
    const auto failed = newcomer.nextOf<net::JoinFailedEvent>();
    ASSERT_TRUE(failed) << "seated beside a player who is gone";
    EXPECT_EQ(failed->code, net::failure::kNoRoomAvailable);
}

TEST(RoomLifetime, ARandomJoinStillFindsARoomWithALivePlayerBesideAHeldSeat) {
    RunningServer server;
    RawClient host(server.endpoint);
    connect(host, "MARCO");
    host.send(net::CreateRoomRequest{std::nullopt, net::RoomOptions{4, 10'000, true, true}});
    const auto room = host.nextOf<net::JoinedRoomEvent>();
    ASSERT_TRUE(room);
    {
        RawClient dropped(server.endpoint);
        connect(dropped, "LUCA");
        dropped.send(net::JoinRandomRoomRequest{});
        ASSERT_TRUE(dropped.nextOf<net::JoinedRoomEvent>());
    }
    std::this_thread::sleep_for(200ms);

    RawClient newcomer(server.endpoint);
    connect(newcomer, "ANNA");
    newcomer.send(net::JoinRandomRoomRequest{});
    const auto joined = newcomer.nextOf<net::JoinedRoomEvent>();
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->roomName, room->roomName);
}

}  // namespace
}  // namespace scopa::server::testing
