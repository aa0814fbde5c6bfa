#include <gtest/gtest.h>

#include "server_fixture.h"

// What a client leaves unread, and what it makes the server keep for others,
// is bounded: a client that does not read is closed, not buffered for.
namespace scopa::server::testing {
namespace {

// Answers of about 6.7 KB each: 100 ids of 64 bytes, none of them online.
Bytes lookUps(int count) {
    Bytes frames;
    net::FindFriendsRequest ask;
    for (int i = 0; i < 100; ++i) ask.userIds.push_back(std::string(60, 'X') + std::to_string(1000 + i));
    for (int n = 0; n < count; ++n) net::wire::appendFrame(frames, net::Request{ask});
    return frames;
}

ServerSettings generousBudget() {
    ServerSettings s = loopbackSettings();
    s.framesPerSecond = 1e6;
    s.frameBurst = 1'000'000;
    return s;
}

TEST(OutputBound, AClientThatAsksAndNeverReadsIsClosedOnceItsUnreadOutputPassesTheBound) {
    ServerSettings settings = generousBudget();
    settings.maxQueuedBytes = 64 * 1024;
    RunningServer server(settings);
    RawClient reader(server.endpoint);
    connect(reader, "HONEST");

    RawClient hoarder(server.endpoint);
    connect(hoarder, "HOARDER");
    // Far more than the sockets' own buffers hold, so that the rest queues.
    hoarder.sendBytes(lookUps(2000));
    EXPECT_TRUE(hoarder.closedWithin(10'000ms));

    // Everyone else is served as before.
    reader.send(net::FindFriendsRequest{{"HOARDER"}});
    EXPECT_TRUE(reader.nextOf<net::FriendListEvent>());
    server.stop();
    EXPECT_TRUE(server.log.contains("left more than 64 KiB of output unread"));
}

TEST(OutputBound, AClientWhoseSocketTakesNothingForTheKeepAliveTimeIsClosedThoughItStillTalks) {
    ServerSettings settings = generousBudget();
    settings.keepAliveTimeout = 1000ms;
    settings.maxQueuedBytes = 64 * 1024 * 1024;  // the bound on bytes is not what closes it
    RunningServer server(settings);
    RawClient stuck(server.endpoint);
    connect(stuck, "STUCK");
    stuck.sendBytes(lookUps(2000));

    Bytes alive;
    net::wire::appendControlFrame(alive, net::wire::FrameType::KeepAlive);
    for (int i = 0; i < 30; ++i) {
        stuck.sendBytes(alive);
        std::this_thread::sleep_for(100ms);
    }
    server.stop();
    EXPECT_TRUE(server.log.contains("its socket took nothing for 1 s"));
}

// A room's objects of one scene, as a latecomer hears them.
std::vector<int> objectsHeardByALatecomer(RunningServer& server, const std::vector<int>& madeIds) {
    RawClient master(server.endpoint);
    connect(master, "MARCO");
    master.send(net::CreateRoomRequest{"Tavolo", net::RoomOptions{0, 10'000, true, true}});
    EXPECT_TRUE(master.nextOf<net::JoinedRoomEvent>());
    for (int id : madeIds) master.send(net::InstantiateRequest{net::NetworkObjectInfo{id, 1, "Player"}, 0});

    RawClient late(server.endpoint);
    connect(late, "LUCA");
    late.send(net::JoinRoomRequest{"Tavolo"});
    EXPECT_TRUE(late.nextOf<net::JoinedRoomEvent>());
    std::vector<int> heard;
    while (auto object = late.nextOf<net::ObjectCreatedEvent>(500ms)) heard.push_back(object->object.viewId);
    return heard;
}

TEST(ObjectBound, AScenesObjectsAreBoundedAndAnIdTakenAlreadyIsRefused) {
    ServerSettings settings = generousBudget();
    settings.limits.maxObjectsPerScene = 8;
    RunningServer server(settings);
    std::vector<int> made;
    for (int n = 1; n <= 12; ++n) made.push_back(1000 + n);
    made.insert(made.begin() + 2, 1001);  // a second object under the first one's id

    const std::vector<int> heard = objectsHeardByALatecomer(server, made);
    EXPECT_EQ(heard, (std::vector<int>{1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008}));
    server.stop();
    EXPECT_TRUE(server.log.contains("that id is taken"));
    EXPECT_TRUE(server.log.contains("the scene holds 8 objects already"));
}

}  // namespace
}  // namespace scopa::server::testing
