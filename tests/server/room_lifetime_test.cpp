/*
 * Uses raw clients to pin down how long a room outlives the players who dropped out of it, and who
 * may enter or create one meanwhile. A client going out of scope closes its socket without a
 * DisconnectRequest, which is how the tests stage a lost link; the last test sends that request
 * instead. After a drop the tests sleep, either briefly so that the server notices, or past the
 * time-to-live so that the room is gone. Settings with short limits keep the second kind of wait
 * to a second or two.
 */
#include <limits>

#include <gtest/gtest.h>

#include "server_fixture.h"

// Rooms end: a dropped player's seat is held for a bounded time, one address
// cannot keep an unbounded number of rooms alive, and random matchmaking
// never seats a newcomer beside players who are gone.
namespace scopa::server::testing {
namespace {

TEST(RoomLifetime, ARandomJoinNeverLandsInARoomWhoseOnlyPlayerIsHeldForADroppedLink) {
    RunningServer server;
    {
        RawClient dropped(server.endpoint);
        connect(dropped, "MARCO");
        dropped.send(net::CreateRoomRequest{std::nullopt, net::RoomOptions{4, 10'000, true, true}});
        ASSERT_TRUE(dropped.nextOf<net::JoinedRoomEvent>());
    }  // the link goes without a goodbye: the seat is held for 10 s
    // Long enough for the server to see the link go, and far short of the 10 s for which the seat
    // is held.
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
    // The room was created without a name, so the one to compare with comes from this answer.
    const auto room = host.nextOf<net::JoinedRoomEvent>();
    ASSERT_TRUE(room);
    {
        RawClient dropped(server.endpoint);
        connect(dropped, "LUCA");
        dropped.send(net::JoinRandomRoomRequest{});
        // With only one room open, this random join puts the player beside the host, and the drop
        // leaves one live and one held seat.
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

TEST(RoomLifetime, ASeatIsHeldNoLongerThanTheServersBoundWhateverTheRoomAsked) {
    ServerSettings settings = loopbackSettings();
    settings.limits.maxPlayerTtlMs = 300;
    RunningServer server(settings);
    {
        RawClient dropped(server.endpoint);
        connect(dropped, "MARCO");
        // The largest int, in milliseconds, is almost 25 days, so only the server's bound can end
        // this room within the test.
        dropped.send(net::CreateRoomRequest{"Tavolo", net::RoomOptions{2, std::numeric_limits<int>::max(), true, true}});
        const auto joined = dropped.nextOf<net::JoinedRoomEvent>();
        ASSERT_TRUE(joined);
        // The answer carries the time-to-live in force, not the one asked for.
        EXPECT_EQ(joined->options.playerTtlMs, 300);
    }
    std::this_thread::sleep_for(1500ms);

    RawClient later(server.endpoint);
    connect(later, "LUCA");
    later.send(net::JoinRoomRequest{"Tavolo"});
    const auto failed = later.nextOf<net::JoinFailedEvent>();
    ASSERT_TRUE(failed) << "the room outlived its only player";
    EXPECT_EQ(failed->code, net::failure::kRoomNotFound);
}

TEST(RoomLifetime, OneAddressGroupKeepsNoMoreRoomsAliveThanItsBoundAndMayMakeMoreOnceTheyEnd) {
    ServerSettings settings = loopbackSettings();
    settings.limits.maxRoomsPerOrigin = 3;
    // This replaces the 10 s the rooms ask for. The first maker's room must still be held when the
    // fourth client asks, so everything up to that request has to fit within 500 ms of the first
    // drop.
    settings.limits.maxPlayerTtlMs = 500;
    RunningServer server(settings);
    for (int i = 0; i < 3; ++i) {
        RawClient maker(server.endpoint, "127.0.0." + std::to_string(i + 1));
        connect(maker, "MAKER" + std::to_string(i));
        maker.send(net::CreateRoomRequest{std::nullopt, net::RoomOptions{2, 10'000, true, true}});
        ASSERT_TRUE(maker.nextOf<net::JoinedRoomEvent>());
    }  // each goes, and its room stays for the seat's time-to-live
    RawClient fourth(server.endpoint, "127.0.0.9");
    connect(fourth, "MAKER3");
    fourth.send(net::CreateRoomRequest{std::nullopt, net::RoomOptions{2, 10'000, true, true}});
    const auto refused = fourth.nextOf<net::JoinFailedEvent>();
    ASSERT_TRUE(refused) << "a fourth room from one address group";
    EXPECT_EQ(refused->code, net::failure::kTooManyRooms);

    // From another group it is no one's business.
    RawClient elsewhere(server.endpoint, "127.0.1.1");
    connect(elsewhere, "OTHER");
    elsewhere.send(net::CreateRoomRequest{std::nullopt, net::RoomOptions{2, 10'000, true, true}});
    EXPECT_TRUE(elsewhere.nextOf<net::JoinedRoomEvent>());

    std::this_thread::sleep_for(1500ms);  // the held seats have gone, and their rooms
    // The same connection asks again, so the refusal must not have closed it.
    fourth.send(net::CreateRoomRequest{std::nullopt, net::RoomOptions{2, 10'000, true, true}});
    EXPECT_TRUE(fourth.nextOf<net::JoinedRoomEvent>());
}

TEST(RoomLifetime, AConnectionThatLeavesOnPurposeIsServedAgainOutsideAndInsideItsNextRoom) {
    RunningServer server;
    RawClient host(server.endpoint);
    RawClient guest(server.endpoint);
    for (int round = 0; round < 3; ++round) {
        connect(host, "MARCO");
        connect(guest, "LUCA");
        // A new name each round keeps a round from depending on the previous room having ended.
        const std::string name = "Tavolo" + std::to_string(round);
        host.send(net::CreateRoomRequest{name, net::RoomOptions{2, 10'000, true, true}});
        ASSERT_TRUE(host.nextOf<net::JoinedRoomEvent>());
        guest.send(net::JoinRoomRequest{name});
        ASSERT_TRUE(guest.nextOf<net::JoinedRoomEvent>());
        ASSERT_TRUE(host.nextOf<net::PlayerEnteredEvent>());
        // The round number travels as the argument, so a call left over from an earlier round
        // would show up as the wrong value.
        host.send(net::RpcRequest{1001, "Note", net::RpcTarget::All, {std::int32_t{round}}});
        const auto call = guest.nextOf<net::RpcEvent>();
        ASSERT_TRUE(call) << "round " << round;
        EXPECT_EQ(std::get<std::int32_t>(call->args.at(0)), round);
        // Both leave on purpose and, on the same connections, start again.
        guest.send(net::DisconnectRequest{});
        // The host stays until it has heard the guest leave; going first, it would not be in the
        // room to be told.
        ASSERT_TRUE(host.nextOf<net::PlayerLeftEvent>());
        host.send(net::DisconnectRequest{});
    }
}

}  // namespace
}  // namespace scopa::server::testing
