#include <gtest/gtest.h>

#include "net/link_cut.h"
#include "server_fixture.h"

// A player whose link dropped comes back within the room's time-to-live and
// takes its held seat back: same actor, master role kept or given back, and
// no ghost beside it; the others hear it away, then back. Only the client that held the session may do so: it
// proves that with the session key the server told it, since a user id is
// just a nickname that others may share or know.
namespace scopa::server::testing {
namespace {

struct Seated {
    std::unique_ptr<RawClient> client;
    std::string sessionKey;
    net::JoinedRoomEvent room;
};

Seated seat(RunningServer& server, const std::string& userId, const net::Request& join,
            const std::string& sessionKey = "") {
    Seated seated{std::make_unique<RawClient>(server.endpoint), "", {}};
    seated.client->send(net::ConnectRequest{"1Classica", userId, userId, sessionKey});
    const auto connected = seated.client->nextOf<net::ConnectedEvent>();
    EXPECT_TRUE(connected);
    if (connected) seated.sessionKey = connected->sessionKey;
    seated.client->send(join);
    if (auto joined = seated.client->nextOf<net::JoinedRoomEvent>()) seated.room = *joined;
    return seated;
}

const net::Request kCreate{net::CreateRoomRequest{"Tavolo", net::RoomOptions{2, 10'000, true, true}}};
const net::Request kJoin{net::JoinRoomRequest{"Tavolo"}};

class RejoinTest : public ::testing::Test {
protected:
    void SetUp() override {
        master = seat(server, "MARCO", kCreate);
        guest = seat(server, "LUCA", kJoin);
        ASSERT_EQ(guest.room.localActor, 2);
        ASSERT_TRUE(master.client->nextOf<net::PlayerEnteredEvent>());
    }
    // The link goes without a goodbye, and the server has seen it go.
    static void drop(Seated& seated) {
        seated.client.reset();
        std::this_thread::sleep_for(200ms);
    }
    static void expectCallBetween(RawClient& from, RawClient& to, int sender) {
        from.send(net::RpcRequest{1001, "Note", net::RpcTarget::All, {std::int32_t{sender}}});
        const auto call = to.nextOf<net::RpcEvent>();
        ASSERT_TRUE(call);
        EXPECT_EQ(call->senderActor, sender);
    }

    RunningServer server;
    Seated master, guest;
};

TEST_F(RejoinTest, AReturningGuestTakesBackItsSeatInAFullTwoSeatRoomAndTheOthersHearItAwayAndBack) {
    drop(guest);
    const auto away = master.client->nextOf<net::PlayerAwayEvent>();
    ASSERT_TRUE(away);
    EXPECT_EQ(away->actor, 2);
    EXPECT_EQ(away->leavesInMs, 10'000);
    Seated back = seat(server, "LUCA", kJoin, guest.sessionKey);
    EXPECT_EQ(back.sessionKey, guest.sessionKey);
    EXPECT_EQ(back.room.localActor, 2);
    EXPECT_EQ(back.room.masterActor, 1);
    EXPECT_TRUE(back.room.seatTakenBack);
    ASSERT_EQ(back.room.players.size(), 2u);
    EXPECT_EQ(back.room.players[1].userId, "LUCA");
    const auto returned = master.client->nextOf<net::PlayerBackEvent>();
    ASSERT_TRUE(returned);
    EXPECT_EQ(returned->actor, 2);

    expectCallBetween(*master.client, *back.client, 1);
    expectCallBetween(*back.client, *master.client, 2);
    EXPECT_FALSE(master.client->next(300ms)) << "the master heard the seat change hands";
}

TEST(Rejoin, AJoinForTheHeldSeatOnlyIsRefusedWhenNoneIsHeldRatherThanSeatedAnew) {
    RunningServer server;
    Seated master = seat(server, "MARCO", kCreate);
    RawClient stranger(server.endpoint);
    stranger.send(net::ConnectRequest{"1Classica", "ANNA", "Anna"});
    ASSERT_TRUE(stranger.nextOf<net::ConnectedEvent>());
    stranger.send(net::JoinRoomRequest{"Tavolo", /*heldSeatOnly=*/true});
    const auto refused = stranger.nextOf<net::JoinFailedEvent>();
    ASSERT_TRUE(refused) << "seated in a room it held no seat in";
    EXPECT_EQ(refused->code, net::failure::kNoSeatHeld);
}

TEST_F(RejoinTest, AReturningMasterGetsTheMasterRoleBackFromThePlayerWhoTookIt) {
    drop(master);
    ASSERT_TRUE(guest.client->nextOf<net::PlayerAwayEvent>());
    const auto switched = guest.client->nextOf<net::MasterSwitchedEvent>();
    ASSERT_TRUE(switched);
    EXPECT_EQ(switched->masterActor, 2);

    Seated back = seat(server, "MARCO", kJoin, master.sessionKey);
    EXPECT_EQ(back.room.localActor, 1);
    EXPECT_EQ(back.room.masterActor, 1);
    ASSERT_TRUE(guest.client->nextOf<net::PlayerBackEvent>());
    const auto restored = guest.client->nextOf<net::MasterSwitchedEvent>();
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->masterActor, 1);
}

TEST_F(RejoinTest, AnotherClientWithTheSameUserIdButNotTheKeyCannotTakeTheSeat) {
    drop(guest);
    RawClient impostor(server.endpoint);
    impostor.send(net::ConnectRequest{"1Classica", "LUCA", "Luca", std::string(32, 'a')});
    ASSERT_TRUE(impostor.nextOf<net::ConnectedEvent>());
    impostor.send(kJoin);
    const auto refused = impostor.nextOf<net::JoinFailedEvent>();
    ASSERT_TRUE(refused) << "seated in someone else's place";
    EXPECT_EQ(refused->code, net::failure::kRoomFull);
}

TEST_F(RejoinTest, ANewConnectionShowingTheKeyOfALiveSessionTakesItOverAndTheOldLinkIsClosed) {
    // The old link still looks alive to the server (the phone moved to
    // another network, say): the client comes back on a new one.
    Seated back = seat(server, "LUCA", kJoin, guest.sessionKey);
    EXPECT_TRUE(guest.client->closedWithin(2000ms));
    EXPECT_EQ(back.room.localActor, 2);
    expectCallBetween(*master.client, *back.client, 1);
}

TEST(Rejoin, AReturningPlayerInAFourSeatRoomSitsInItsOwnSeatNotBesideItsGhost) {
    RunningServer server;
    Seated master = seat(server, "MARCO", net::CreateRoomRequest{"Tavolo", net::RoomOptions{4, 10'000, true, true}});
    Seated guest = seat(server, "LUCA", kJoin);
    guest.client.reset();
    std::this_thread::sleep_for(200ms);
    Seated back = seat(server, "LUCA", kJoin, guest.sessionKey);
    EXPECT_EQ(back.room.localActor, 2);
    EXPECT_EQ(back.room.players.size(), 2u);
}

class DeviceRejoinTest : public ServerTest {
protected:
    // Each device keeps its seat when its link is lost, or not.
    void keepSeats(bool keep) {
        for (auto& peer : peers) {
            engine::GameObject& holder = peer->device.createObject("keeper");
            peer->device.world().dontDestroyOnLoad(holder);
            keepers.push_back(&holder.addComponent<net::testing::SeatKeeper>());
            keepers.back()->keep = keep;
        }
    }
    std::vector<net::testing::SeatKeeper*> keepers;
};

TEST_F(DeviceRejoinTest, ASocketBrokenUnderTheDeviceIsReplacedAndTheSeatTakenBack) {
    RunningServer server;
    ServerPeer& master = addPeer("master", server.address());
    ServerPeer& guest = addPeer("guest", server.address());
    net::LinkCut& cut = net::LinkCut::install(guest.device);
    keepSeats(true);
    seatTwo(master, guest);

    cut.cut(0.0);
    ASSERT_TRUE(runUntil([&] { return guest.client().isRejoining(); }));
    ASSERT_TRUE(runUntil([&] { return keepers[0]->heard("away 2"); }));
    ASSERT_TRUE(runUntil([&] { return guest.client().inRoom(); }));
    EXPECT_EQ(guest.client().localActor(), 2);
    ASSERT_TRUE(runUntil([&] { return keepers[0]->heard("back 2"); }));
    EXPECT_FALSE(guest.heard("disconnected: connection lost"));
    EXPECT_FALSE(master.heard("left 2"));
}

// The guest's frames stop (a phone asleep): the server's keep-alive gives up
// on it and holds its seat. Kept, the seat is taken back on the device's own;
// otherwise the game connects again and joins the room by hand.
class DeviceAsleepTest : public DeviceRejoinTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DeviceAsleepTest, ADeviceWhoseFramesStoodStillPastTheKeepAliveTakesItsSeatBack) {
    const bool kept = GetParam();
    ServerSettings settings = loopbackSettings();
    settings.keepAliveTimeout = 300ms;
    RunningServer server(settings);
    ServerPeer& master = addPeer("master", server.address(), {300ms});
    ServerPeer& guest = addPeer("guest", server.address(), {300ms});
    keepSeats(kept);
    seatTwo(master, guest);

    onlyStep(master, 1000ms);
    ASSERT_TRUE(keepers[0]->heard("away 2"));
    if (kept) {
        ASSERT_TRUE(runUntil([&] { return guest.client().isRejoining(); }));
    } else {
        ASSERT_TRUE(runUntil([&] { return guest.heard("disconnected: connection lost"); }));
        ASSERT_TRUE(guest.client().connect("1Classica", "LUCA", "Luca"));
        ASSERT_TRUE(runUntil([&] { return guest.client().isConnectedAndReady(); }));
        ASSERT_TRUE(guest.client().joinRoom("Tavolo"));
    }
    ASSERT_TRUE(runUntil([&] { return guest.client().inRoom(); }));
    EXPECT_EQ(guest.client().localActor(), 2);
    EXPECT_EQ(guest.client().roomPlayerCount(), 2);
    EXPECT_EQ(master.client().roomPlayerCount(), 2);
    EXPECT_FALSE(master.heard("left 2"));
}

INSTANTIATE_TEST_SUITE_P(Seat, DeviceAsleepTest, ::testing::Values(true, false),
                         [](const auto& caso) { return caso.param ? "KeptByTheGame" : "TakenBackByHand"; });

}  // namespace
}  // namespace scopa::server::testing
