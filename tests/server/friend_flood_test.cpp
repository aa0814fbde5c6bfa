#include <atomic>
#include <cstdio>
#include <thread>

#include <gtest/gtest.h>

#include "net/open_file_limit.h"
#include "server_fixture.h"

// A friend look-up costs the ids asked for, not the sessions on the server:
// one connection asking again and again must not hold up every room's calls.
namespace scopa::server::testing {
namespace {

std::string numbered(char prefix, int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%c%05d", prefix, n);
    return text;
}

TEST(FriendLookUp, AFloodOfLookUpsAmongThousandsOfSessionsDoesNotHoldUpARoomsCalls) {
    ServerSettings settings = loopbackSettings();
    settings.maxConnectionsPerAddress = 0;
    settings.framesPerSecond = 1e6;  // the flood stays within its budget
    settings.frameBurst = 1'000'000;
    net::raiseOpenFileLimit();
    RunningServer server(settings);

    constexpr int kSessions = 2000;
    std::vector<std::unique_ptr<RawClient>> crowd;
    for (int i = 0; i < kSessions; ++i) {
        crowd.push_back(std::make_unique<RawClient>(server.endpoint));
        crowd.back()->send(net::ConnectRequest{"1Classica", numbered('U', i), "u"});
    }
    for (auto& client : crowd) ASSERT_TRUE(client->nextOf<net::ConnectedEvent>(10'000ms));

    RawClient master(server.endpoint);
    RawClient guest(server.endpoint);
    master.send(net::ConnectRequest{"1Classica", "MARCO", "Marco"});
    guest.send(net::ConnectRequest{"1Classica", "LUCA", "Luca"});
    ASSERT_TRUE(master.nextOf<net::ConnectedEvent>());
    ASSERT_TRUE(guest.nextOf<net::ConnectedEvent>());
    master.send(net::CreateRoomRequest{"Tavolo", net::RoomOptions{2, 10'000, true, true}});
    ASSERT_TRUE(master.nextOf<net::JoinedRoomEvent>());
    guest.send(net::JoinRoomRequest{"Tavolo"});
    ASSERT_TRUE(guest.nextOf<net::JoinedRoomEvent>());
    ASSERT_TRUE(master.nextOf<net::PlayerEnteredEvent>());

    // Ids of the same length as the sessions' own, so no comparison is cut
    // short by a length; none of them is online.
    constexpr int kLookUps = 5000;
    Bytes flood;
    for (int n = 0; n < kLookUps; ++n) {
        net::FindFriendsRequest ask;
        for (int i = 0; i < 100; ++i) ask.userIds.push_back(numbered('X', (n * 100 + i) % 100'000));
        net::wire::appendFrame(flood, net::Request{ask});
    }
    RawClient attacker(server.endpoint);
    attacker.send(net::ConnectRequest{"1Classica", "ATTACKER", "a"});
    ASSERT_TRUE(attacker.nextOf<net::ConnectedEvent>());
    std::atomic<int> answered = 0;
    std::thread flooding([&] {
        attacker.sendBytes(flood);
        while (answered < kLookUps && attacker.nextOf<net::FriendListEvent>(20'000ms)) ++answered;
    });

    // The room keeps calling while the flood is read; every call must arrive
    // promptly. Before look-ups were indexed, one batch of them held the
    // server's thread for seconds.
    std::chrono::steady_clock::duration slowest{};
    for (int call = 0; call < 20; ++call) {
        const auto sent = std::chrono::steady_clock::now();
        master.send(net::RpcRequest{1001, "Note", net::RpcTarget::All, {call}});
        const auto delivered = guest.nextOf<net::RpcEvent>(10'000ms);
        if (!delivered) {
            ADD_FAILURE() << "call " << call << " did not arrive within 10 s";
            break;
        }
        EXPECT_EQ(std::get<std::int32_t>(delivered->args.at(0)), call);
        slowest = std::max(slowest, std::chrono::steady_clock::now() - sent);
        std::this_thread::sleep_for(50ms);
    }
    flooding.join();
    EXPECT_EQ(answered, kLookUps);
    EXPECT_LT(slowest, 1000ms) << "slowest call took "
                               << std::chrono::duration_cast<std::chrono::milliseconds>(slowest).count() << " ms";
}

}  // namespace
}  // namespace scopa::server::testing
