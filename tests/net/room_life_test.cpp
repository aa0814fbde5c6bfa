#include "net/faulty_link.h"
#include "room_fixture.h"

namespace net::testing {
namespace {

using ::testing::ElementsAre;

using RoomLifeTest = RoomTest;

TEST_F(RoomLifeTest, WhenTheMasterLeavesTheNextPlayerIsMasterBeforeAnyLaterEvent) {
    Peer& master = addPeer("master");
    Peer& second = addPeer("second");
    Peer& third = addPeer("third");
    seatTwo(master, second, RoomOptions{3, 10'000, true, true});
    connect(third, "1Classica", "ANNA");
    joinRoom(third, "Tavolo");
    settle();
    second.journal->lines.clear();
    third.journal->lines.clear();

    ASSERT_TRUE(master.client().disconnect());
    settle();
    EXPECT_THAT(second.heard(), ElementsAre("left 1 (master here)", "master 2"));
    EXPECT_THAT(third.heard(), ElementsAre("left 1", "master 2"));
    EXPECT_TRUE(second.client().isMasterClient());
    EXPECT_FALSE(third.client().isMasterClient());
    EXPECT_THAT(master.heard().back(), "disconnected: client request");

    // The new master holds the master's rights.
    ASSERT_TRUE(second.client().setRoomOpen(false));
    settle();
    EXPECT_FALSE(third.client().roomIsOpen());
}

// The same departure, by a dropped link and by leaving on purpose.
struct DepartureCase {
    const char* name;
    bool dropped;
    int heardAfterMs;  // when the remaining device hears "left 2"
};

class DepartureTest : public RoomTest, public ::testing::WithParamInterface<DepartureCase> {};

TEST_P(DepartureTest, TheOthersHearOfADepartureWhenTheSeatIsGivenUp) {
    Peer& master = addPeer("master");
    Peer& guest = addPeer("guest");
    FaultyLink guestLink(hub);
    guestLink.attach(guest.device);
    seatTwo(master, guest, RoomOptions{2, 10'000, true, true});

    if (GetParam().dropped) {
        guestLink.drop();
    } else {
        ASSERT_TRUE(guest.client().disconnect());
    }
    // Two frames carry the news through the link; both sides of the boundary.
    runForMs(GetParam().heardAfterMs - 2 * kFrameMs);
    EXPECT_FALSE(master.journal->heard("left 2 (master here)"));
    EXPECT_EQ(master.client().roomPlayerCount(), 2);
    runForMs(4 * kFrameMs + 100);
    EXPECT_TRUE(master.journal->heard("left 2 (master here)"));
    EXPECT_EQ(master.client().roomPlayerCount(), 1);
    EXPECT_EQ(guest.heard().back(), GetParam().dropped ? "disconnected: connection lost" : "disconnected: client request");
}

INSTANTIATE_TEST_SUITE_P(Departures, DepartureTest,
                         ::testing::Values(DepartureCase{"Dropped", true, 10'000}, DepartureCase{"Left", false, 0}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(RoomLifeTest, ARoomIsRemovedOnceItsLastSeatIsGivenUp) {
    Peer& master = addPeer("master");
    Peer& guest = addPeer("guest");
    // Connected elsewhere, its frames keep driving the hub.
    Peer& bystander = addPeer("bystander");
    FaultyLink masterLink(hub);
    masterLink.attach(master.device);
    seatTwo(master, guest);
    connect(bystander, "1Classica", "ANNA");
    ASSERT_EQ(hub.service().roomCount(), 1u);

    // The master drops: the guest inherits the room at once, seat kept.
    masterLink.drop();
    settle();
    EXPECT_TRUE(guest.client().isMasterClient());
    EXPECT_EQ(guest.client().roomPlayerCount(), 2);
    ASSERT_TRUE(guest.client().disconnect());
    settle();
    EXPECT_EQ(hub.service().roomCount(), 1u);  // the dropped seat still holds it
    runForMs(10'000);
    EXPECT_EQ(hub.service().roomCount(), 0u);
}

}  // namespace
}  // namespace net::testing
