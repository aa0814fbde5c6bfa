/*
 * Connects several peers to one hub and checks which rooms each can find and enter: at random, by
 * name or through a friend's user id. The version tag given on connecting splits the hub into
 * separate worlds, and a room's seats, visibility and open state decide the rest. Requests are
 * answered later, so a test settles after each one before it reads the journal, where every answer
 * or room event is one line of text.
 */
#include "room_fixture.h"

namespace net::testing {
namespace {

using ::testing::ElementsAre;

using MatchmakingTest = RoomTest;

TEST_F(MatchmakingTest, TwoRandomJoinersOfOneTagMeetAndTheFirstHearsTheSecondEnter) {
    Peer& first = addPeer("first");
    Peer& second = addPeer("second");
    connect(first, "1Classica", "MARCO");
    // No room exists yet, so the random join fails and a room is created instead. That is why this
    // peer is master and its journal has a failure before "joined".
    joinOrCreateRandom(first);
    EXPECT_TRUE(first.client().isMasterClient());
    // Checked before the second peer connects, so the entry found later can only come from that
    // peer.
    EXPECT_FALSE(first.journal->heard("entered 2"));

    connect(second, "1Classica", "LUCA");
    joinOrCreateRandom(second);
    settle();

    EXPECT_THAT(first.heard(), ElementsAre("connected", "random failed 1", "joined", "entered 2"));
    // A joiner hears neither its own entry nor that of the player already inside; it learns of
    // both from the player list.
    EXPECT_THAT(second.heard(), ElementsAre("connected", "joined"));
    EXPECT_EQ(second.client().roomName(), first.client().roomName());
    EXPECT_FALSE(second.client().isMasterClient());
    const std::vector<Player> inJoinOrder{{1, "MARCO", "MARCO"}, {2, "LUCA", "LUCA"}};
    EXPECT_EQ(first.client().playerList(), inJoinOrder);
    EXPECT_EQ(second.client().playerList(), inJoinOrder);
    EXPECT_EQ(second.client().roomPlayerCount(), 2);
    EXPECT_EQ(second.client().localActor(), 2);
}

TEST_F(MatchmakingTest, DifferentVersionTagsNeverSeeEachOther) {
    Peer& classic = addPeer("classic");
    Peer& falsetta = addPeer("falsetta");
    connect(classic, "1Classica", "MARCO");
    connect(falsetta, "1Falsetta", "LUCA");
    // Visible, open and with three seats free, so only the tag can keep the other peer out.
    createRoom(classic, "Tavolo", RoomOptions{4, 10'000, true, true});

    ASSERT_TRUE(falsetta.client().joinRandomRoom());
    settle();
    ASSERT_TRUE(falsetta.client().joinRoom("Tavolo"));
    settle();
    ASSERT_TRUE(falsetta.client().findFriends({"MARCO"}));
    settle();
    EXPECT_THAT(falsetta.heard(), ElementsAre("connected", "random failed " + std::to_string(failure::kNoRoomAvailable),
                                              "join failed " + std::to_string(failure::kRoomNotFound), "friends"));
    // MARCO is connected, but under the other tag, so he is reported as offline.
    EXPECT_THAT(falsetta.journal->friends, ElementsAre(FriendInfo{"MARCO", false, ""}));
    // Room names are per tag too.
    createRoom(falsetta, "Tavolo");
    // The same name under another tag made a second room: had the peer landed in this one, the
    // count would be 2.
    EXPECT_EQ(classic.client().roomPlayerCount(), 1);
    EXPECT_FALSE(classic.journal->heard("entered 2"));
}

TEST_F(MatchmakingTest, AFriendFindsTheHiddenRoomByUserIdAndJoinsItByName) {
    Peer& host = addPeer("host");
    Peer& guest = addPeer("guest");
    Peer& stranger = addPeer("stranger");
    connect(host, "1Friend", "MARCO");
    ASSERT_TRUE(host.client().joinLobby());
    ASSERT_TRUE(runUntil([&] { return host.client().inLobby(); }));
    // Hidden but open. A limit of 0 does not make the room full, as the guest still gets in below.
    createRoom(host, "QWERTYUIOPASDFGHJKLZ", RoomOptions{0, 0, false, true});

    connect(stranger, "1Friend", "ANNA");
    ASSERT_TRUE(stranger.client().joinRandomRoom());
    settle();
    EXPECT_TRUE(stranger.journal->heard("random failed " + std::to_string(failure::kNoRoomAvailable)));

    connect(guest, "1Friend", "LUCA");
    ASSERT_TRUE(guest.client().joinLobby());
    settle();
    // The lookup ignores case, and the answer repeats the id as it was asked, not as the host
    // wrote it.
    ASSERT_TRUE(guest.client().findFriends({"marco"}));
    settle();
    ASSERT_THAT(guest.journal->friends, ElementsAre(FriendInfo{"marco", true, "QWERTYUIOPASDFGHJKLZ"}));
    // The friend's answer supplies the room name, which is the way into a room that random joins
    // skip.
    joinRoom(guest, guest.journal->friends[0].roomName);
    settle();
    EXPECT_TRUE(host.journal->heard("entered 2"));
    EXPECT_FALSE(host.client().roomIsVisible());
}

TEST_F(MatchmakingTest, AFriendOfflineInNoRoomOrUnderAnotherTagGivesTheEmptyAnswer) {
    Peer& asker = addPeer("asker");
    Peer& roomless = addPeer("roomless");
    Peer& elsewhere = addPeer("elsewhere");
    connect(asker, "1Friend", "LUCA");
    connect(roomless, "1Friend", "MARCO");
    connect(elsewhere, "1Classica", "ANNA");
    createRoom(elsewhere, "Tavolo");

    ASSERT_TRUE(asker.client().findFriends({"NOBODY", "MARCO", "ANNA"}));
    settle();
    // Answers keep the order of the question. MARCO is online with no room name, while ANNA, in a
    // room under another tag, looks the same as somebody who does not exist.
    EXPECT_THAT(asker.journal->friends,
                ElementsAre(FriendInfo{"NOBODY", false, ""}, FriendInfo{"MARCO", true, ""}, FriendInfo{"ANNA", false, ""}));
}

TEST_F(MatchmakingTest, AClosedRoomTakesNobodyAndAHiddenOneOnlyByName) {
    Peer& host = addPeer("host");
    Peer& guest = addPeer("guest");
    connect(host, "1Classica", "MARCO");
    connect(guest, "1Classica", "LUCA");
    createRoom(host, "Tavolo", RoomOptions{2, 10'000, true, true});

    ASSERT_TRUE(host.client().setRoomOpen(false));
    settle();
    EXPECT_FALSE(host.client().roomIsOpen());
    ASSERT_TRUE(guest.client().joinRandomRoom());
    settle();
    // Asked by name, the hub says the room is closed rather than not found; the random join only
    // learns that no room is available.
    ASSERT_TRUE(guest.client().joinRoom("Tavolo"));
    settle();
    EXPECT_THAT(guest.heard(), ElementsAre("connected", "random failed " + std::to_string(failure::kNoRoomAvailable),
                                           "join failed " + std::to_string(failure::kRoomClosed)));

    ASSERT_TRUE(host.client().setRoomOpen(true));
    // The room is open again when it is hidden, so the next random join fails because of
    // visibility alone.
    ASSERT_TRUE(host.client().setRoomVisible(false));
    settle();
    ASSERT_TRUE(guest.client().joinRandomRoom());
    settle();
    EXPECT_FALSE(guest.client().inRoom());
    joinRoom(guest, "Tavolo");

    Peer& third = addPeer("third");
    connect(third, "1Classica", "ANNA");
    ASSERT_TRUE(third.client().joinRoom("Tavolo"));
    settle();
    // Host and guest now hold both of the room's two seats, so the right name no longer helps and
    // the reason given is a full room.
    EXPECT_TRUE(third.journal->heard("join failed " + std::to_string(failure::kRoomFull)));
}

}  // namespace
}  // namespace net::testing
