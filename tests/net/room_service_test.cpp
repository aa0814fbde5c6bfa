/*
 * Drives RoomService directly with request values and reads the events it hands to a recording
 * sink, with no device or encoding in between. The service answers inside handle(), so results can
 * be checked right after each call without running frames. The fixture puts connections 1 and 2
 * into one room as actors 1 and 2, opens a third that has not connected yet, and forgets the
 * events this caused. The test of the seat bound builds a service of its own, because it needs
 * other limits.
 */
#include <map>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/log.h"
#include "net/room_service.h"

// The room logic on its own, fed raw requests as a hostile or buggy client
// could send them, past every check the room client makes.
namespace net {
namespace {

// Keeps the events of each connection in the order they were delivered. Looking up a connection
// with [] adds an empty list for it, so a check that the whole map is empty has to come before
// such a lookup.
class RecordingSink : public EventSink {
public:
    void deliver(ConnectionId connection, const Event& event) override { received[connection].push_back(event); }
    void close(ConnectionId connection) override { closed.push_back(connection); }
    std::map<ConnectionId, std::vector<Event>> received;
    std::vector<ConnectionId> closed;
};

class RoomServiceTest : public ::testing::Test {
protected:
    static constexpr ConnectionId kMaster = 1;
    static constexpr ConnectionId kGuest = 2;
    static constexpr ConnectionId kLate = 3;

    RoomServiceTest() {
        // All three are opened, but only the first two send a ConnectRequest here; a test that
        // needs kLate connects it itself.
        for (ConnectionId c : {kMaster, kGuest, kLate}) service.connectionOpened(c, "here");
        service.handle(kMaster, ConnectRequest{"1Classica", "MARCO", "Marco"}, 0);
        service.handle(kGuest, ConnectRequest{"1Classica", "LUCA", "Luca"}, 0);
        service.handle(kMaster, CreateRoomRequest{"Tavolo", RoomOptions{2, 10'000, true, true}}, 0);
        service.handle(kGuest, JoinRoomRequest{"Tavolo"}, 0);
        // Drops the events of the setup, so that the counts in the tests start from zero.
        sink.received.clear();
    }

    template <class E>
    std::vector<E> eventsOf(ConnectionId connection) {
        // The matches are copied out in delivery order, so a result stays valid when later
        // requests add to the sink.
        std::vector<E> found;
        for (const Event& event : sink.received[connection]) {
            if (const E* match = std::get_if<E>(&event)) found.push_back(*match);
        }
        return found;
    }

    // The service is built on the sink and the log, so both are declared before it: members are
    // made from top to bottom and destroyed in reverse.
    RecordingSink sink;
    engine::Log log{"service"};
    RoomService service{sink, log};
};

class MasterOnlyRequestTest : public RoomServiceTest, public ::testing::WithParamInterface<Request> {};

TEST_P(MasterOnlyRequestTest, IsRefusedFromTheGuestWithALogLineAndReachesNobody) {
    service.handle(kGuest, GetParam(), 0);
    // The map as a whole is empty, so the guest itself gets no event about the refusal either.
    EXPECT_TRUE(sink.received.empty());
    EXPECT_TRUE(log.contains("refused"));
    EXPECT_TRUE(log.contains("from actor 2, who is not the master client"));

    // The same request from the master brings the guest exactly one event, which shows that the
    // refusal depended on the sender and not on the request.
    service.handle(kMaster, GetParam(), 0);
    EXPECT_EQ(sink.received[kGuest].size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(RoomService, MasterOnlyRequestTest,
                         ::testing::Values(Request{SetRoomFlagsRequest{false, std::nullopt}},
                                           Request{LoadLevelRequest{"TableScene2"}}));

TEST_F(RoomServiceTest, AnObjectsOwnerIsTheConnectionsActorWhateverThePayloadSays) {
    // The id lies in actor 2's range, as it should for the guest, and only the owner field is
    // false: it says 1, and the master must still be told 2.
    NetworkObjectInfo claimed{2 * kViewIdsPerActor + 1, /*ownerActor=*/1, "Controller"};
    service.handle(kGuest, InstantiateRequest{claimed, 0}, 0);
    ASSERT_EQ(eventsOf<ObjectCreatedEvent>(kMaster).size(), 1u);
    EXPECT_EQ(eventsOf<ObjectCreatedEvent>(kMaster)[0].object.ownerActor, 2);

    // Nor may the guest take an id from the master's range.
    NetworkObjectInfo forged{1 * kViewIdsPerActor + 1, 2, "Controller"};
    service.handle(kGuest, InstantiateRequest{forged, 0}, 0);
    // Still the one object from before, so the second request created nothing.
    EXPECT_EQ(eventsOf<ObjectCreatedEvent>(kMaster).size(), 1u);
    EXPECT_TRUE(log.contains("outside the actor's range"));
}

TEST_F(RoomServiceTest, AnObjectMadeInASceneTheRoomHasLeftIsDropped) {
    // The load takes the room from scene count 0 to 1. The guest's request below still carries 0
    // and is dropped, while the master's later one carries 1 and is kept.
    service.handle(kMaster, LoadLevelRequest{"TableScene1"}, 0);
    // The guest made it before hearing of the load.
    service.handle(kGuest, InstantiateRequest{NetworkObjectInfo{2 * kViewIdsPerActor + 1, 2, "Player"}, 0}, 0);
    EXPECT_TRUE(eventsOf<ObjectCreatedEvent>(kMaster).empty());

    // A newcomer gets only the objects of the scene the room is in.
    service.handle(kMaster, InstantiateRequest{NetworkObjectInfo{1 * kViewIdsPerActor + 1, 1, "Player"}, 1}, 0);
    // The room has two seats, so the guest has to leave before the late connection can join.
    service.handle(kGuest, DisconnectRequest{}, 0);
    service.handle(kLate, ConnectRequest{"1Classica", "ANNA", "Anna"}, 0);
    service.handle(kLate, JoinRoomRequest{"Tavolo"}, 0);
    ASSERT_EQ(eventsOf<JoinedRoomEvent>(kLate).size(), 1u);
    EXPECT_EQ(eventsOf<JoinedRoomEvent>(kLate)[0].sceneName, "TableScene1");
    ASSERT_EQ(eventsOf<ObjectCreatedEvent>(kLate).size(), 1u);
    EXPECT_EQ(eventsOf<ObjectCreatedEvent>(kLate)[0].object.viewId, 1 * kViewIdsPerActor + 1);
}

TEST_F(RoomServiceTest, TheSessionKeyOfALiveSessionHandsItToTheNewConnectionAndTheOldOneIsClosed) {
    // The lambda runs on the spot, so that the key can be const; at(0) throws if no ConnectedEvent
    // came.
    const std::string key = [&] {
        service.handle(kLate, ConnectRequest{"1Classica", "ANNA", "Anna"}, 0);
        return eventsOf<ConnectedEvent>(kLate).at(0).sessionKey;
    }();
    EXPECT_EQ(key.size(), 32u);
    constexpr ConnectionId kAgain = 4;
    service.connectionOpened(kAgain, "here");
    service.handle(kAgain, ConnectRequest{"1Classica", "ANNA", "Anna", key}, 0);
    // The new connection gets the same key back and only the old one is closed: the session moved,
    // it was not made anew.
    EXPECT_EQ(sink.closed, std::vector<ConnectionId>{kLate});
    EXPECT_EQ(eventsOf<ConnectedEvent>(kAgain).at(0).sessionKey, key);

    // Under another user id, the key is no one's: the new session gets its
    // own, and the old one stays.
    constexpr ConnectionId kOther = 5;
    service.connectionOpened(kOther, "here");
    service.handle(kOther, ConnectRequest{"1Classica", "MALLORY", "Mallory", key}, 0);
    EXPECT_EQ(sink.closed.size(), 1u);
    EXPECT_NE(eventsOf<ConnectedEvent>(kOther).at(0).sessionKey, key);
}

TEST(RoomSeats, ARoomWithNoLimitOfItsOwnIsFullAtTheServicesBound) {
    RecordingSink sink;
    engine::Log log{"service"};
    // The last limit, 3, is the one under test. The room below asks for 0, which sets no limit of
    // its own.
    RoomService service{sink, log, ServiceLimits{60'000, 64, 0, 3}};
    for (ConnectionId c = 0; c < 4; ++c) {
        service.connectionOpened(c, "here");
        service.handle(c, ConnectRequest{"1Friend", "P" + std::to_string(c), "p"}, 0);
    }
    service.handle(0, CreateRoomRequest{"Amici", RoomOptions{0, 10'000, false, true}}, 0);
    // Connection 0 holds the first seat as creator, 1 and 2 take the second and third, and 3 is
    // refused.
    for (ConnectionId c = 1; c < 4; ++c) service.handle(c, JoinRoomRequest{"Amici"}, 0);
    const auto& last = sink.received[3];
    // Checked first because back() on an empty vector is undefined.
    ASSERT_FALSE(last.empty());
    const auto* refused = std::get_if<JoinFailedEvent>(&last.back());
    ASSERT_TRUE(refused) << "a fourth seat in a room of at most three";
    EXPECT_EQ(refused->code, failure::kRoomFull);
}

}  // namespace
}  // namespace net
