/*
 * Plays whole devices against one server: each peer connects under a mode tag, enters a room and
 * then acts through its client, while runUntil waits for the effect to show on the other side.
 * Actor numbers follow the order of entry, so the room's creator is 1 and the second player 2, and
 * the checks on senders rest on that. Each step waits for the one before it to arrive, since a
 * request that was accepted has not been answered yet.
 */
#include <numeric>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "server_fixture.h"

// Devices meeting and playing calls through a real server, as two phones do.
namespace scopa::server::testing {
namespace {

using net::IntArray;
using net::RpcTarget;
using net::Value;

class MeetingTest : public ServerTest {
protected:
    void connect(ServerPeer& peer, const std::string& tag, const std::string& userId) {
        // A failed ASSERT leaves only this helper, not the test that called it; the test is marked
        // as failed but runs on.
        ASSERT_TRUE(peer.client().connect(tag, userId, userId));
        ASSERT_TRUE(runUntil([&] { return peer.client().isConnectedAndReady(); }));
    }
    // The launcher's way: a random room, or a fresh one when none is free.
    void joinOrCreateRandom(ServerPeer& peer) {
        ASSERT_TRUE(peer.client().joinRandomRoom());
        const auto failed = [&] { return peer.heard("random failed " + std::to_string(net::failure::kNoRoomAvailable)); };
        // Either answer ends the wait; the check after it tells them apart.
        ASSERT_TRUE(runUntil([&] { return peer.client().inRoom() || failed(); }));
        if (peer.client().inRoom()) return;
        ASSERT_TRUE(peer.client().createRoom(std::nullopt, net::RoomOptions{2, 10'000, true, true}));
        ASSERT_TRUE(runUntil([&] { return peer.client().inRoom(); }));
    }

    RunningServer server;
};

TEST_F(MeetingTest, TwoRandomPlayersOfOneModeMeetAndTheMastersRelayReachesBothInOrder) {
    ServerPeer& master = addPeer("master", server.address());
    ServerPeer& guest = addPeer("guest", server.address());
    connect(master, "1Classica", "MARCO");
    joinOrCreateRandom(master);
    connect(guest, "1Classica", "LUCA");
    joinOrCreateRandom(guest);
    // The master has to know of actor 2 before it loads the level, and the guest has to be in that
    // scene before the controller is made there.
    ASSERT_TRUE(runUntil([&] { return master.heard("entered 2"); }));
    EXPECT_EQ(guest.client().roomName(), master.client().roomName());
    EXPECT_TRUE(master.client().isMasterClient());

    ASSERT_TRUE(master.client().loadLevel("TableScene2"));
    ASSERT_TRUE(runUntil([&] { return guest.device.scenes().active().name == "TableScene2"; }));
    ASSERT_NE(master.client().instantiate(net::testing::kController, {0, 5, 0}, {1, 0, 0, 0}), nullptr);
    ASSERT_TRUE(runUntil([&] { return guest.controller() != nullptr; }));

    // The guest's moves go to the master, which relays each to both; an
    // absent capture list must stay apart from an empty one on the way.
    net::NetworkView& guestView = *guest.controller()->GetComponent<net::NetworkView>();
    for (std::int32_t move = 1; move <= 20; ++move) {
        // Odd moves carry no list at all, even ones a list with nothing in it: move 3 arrives
        // without a value, move 4 with an empty vector. The loop over the guest's calls checks
        // this by the same parity.
        const IntArray captured = move % 2 ? IntArray{} : IntArray{std::vector<std::int32_t>{}};
        guestView.RPC("Relay", RpcTarget::MasterClient, std::vector<Value>{move, captured});
    }
    // Only the guest is waited for; the master must have its own 20 notes by then.
    ASSERT_TRUE(runUntil([&] { return guest.controller()->noteNumbers().size() == 20; }));
    std::vector<std::int32_t> expected(20);
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(guest.controller()->noteNumbers(), expected);
    EXPECT_EQ(master.controller()->noteNumbers(), expected);
    for (const auto& call : guest.controller()->calls) {
        const auto move = std::get<std::int32_t>(call.args.at(0));
        const auto& captured = std::get<IntArray>(call.args.at(1));
        EXPECT_EQ(captured.has_value(), move % 2 == 0) << "move " << move;
        EXPECT_EQ(call.senderActor, 1) << "relayed by the master";
    }
    for (const auto& call : master.controller()->calls) {
        // The master hears both the guest's requests, sent by actor 2, and the notes it relays, so
        // only the requests are checked for their sender.
        if (call.name == "Relay") {
            EXPECT_EQ(call.senderActor, 2);
        }
    }
}

TEST_F(MeetingTest, PlayersOfTwoModesNeverMeetAndAFriendIsFoundInAnyLetterCase) {
    ServerPeer& classic = addPeer("classic", server.address());
    ServerPeer& falsetta = addPeer("falsetta", server.address());
    connect(classic, "1Classica", "MARCO");
    joinOrCreateRandom(classic);
    connect(falsetta, "1Falsetta", "LUCA");
    // The classic room has a free seat, but the tag differs, so this join fails and falsetta opens
    // a room of its own; each player then counts 1.
    joinOrCreateRandom(falsetta);
    EXPECT_EQ(classic.client().roomPlayerCount(), 1);
    EXPECT_EQ(falsetta.client().roomPlayerCount(), 1);

    ServerPeer& host = addPeer("host", server.address());
    ServerPeer& friendGuest = addPeer("friend", server.address());
    connect(host, "1Friend", "ANNA");
    ASSERT_TRUE(host.client().createRoom("ABCDEFGHIJKLMNOPQRST", net::RoomOptions{0, 10'000, false, true}));
    ASSERT_TRUE(runUntil([&] { return host.client().inRoom(); }));
    // The friend connects once the host is seated, so the lookup has a room name to report.
    connect(friendGuest, "1Friend", "PIETRO");
    ASSERT_TRUE(friendGuest.client().findFriends({"anna"}));
    ASSERT_TRUE(runUntil([&] { return friendGuest.heard("friends"); }));
    ASSERT_EQ(friendGuest.journal->friends.size(), 1u);
    EXPECT_TRUE(friendGuest.journal->friends[0].isOnline);
    EXPECT_EQ(friendGuest.journal->friends[0].roomName, "ABCDEFGHIJKLMNOPQRST");
}

}  // namespace
}  // namespace scopa::server::testing
