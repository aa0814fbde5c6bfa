#include <signal.h>

#include <algorithm>
#include <fstream>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "nodes_fixture.h"
#include "online/disconnection_reason.h"
#include "phones_fixture.h"
#include "support/start_screen.h"

// What the nodes do when one of them dies, and when their Redis goes away
// and comes back, while rooms play.
namespace scopa::server::testing {
namespace {

std::vector<std::string> keysOf(const TestRedis& redis, const std::string& node) {
    return redis.ask({"KEYS", "scopa:node:" + node + "*"});
}

std::vector<std::string> fieldsOf(const TestRedis& redis, const std::string& key) {
    return redis.ask({"HKEYS", key});
}

// Two raw clients in one room of a node, as a match has them.
struct Match {
    Match(const TestNode& node, const std::string& name)
        : master(node.endpoint(), name + "-master"), guest(node.endpoint(), name + "-guest") {
        EXPECT_TRUE(std::holds_alternative<net::JoinedRoomEvent>(
            master.ask(net::CreateRoomRequest{name, {2, 10'000, false, true}}).value_or(net::JoinedLobbyEvent{})));
        EXPECT_TRUE(std::holds_alternative<net::JoinedRoomEvent>(
            guest.ask(net::JoinRoomRequest{name}).value_or(net::JoinedLobbyEvent{})));
        EXPECT_TRUE(master.client->nextOf<net::PlayerEnteredEvent>());
    }

    // A move from the guest to the master and the master's relay back.
    bool playsAMove(int number) {
        guest.client->send(net::RpcRequest{1001, "MasterCalledMove", net::RpcTarget::MasterClient, {number}});
        const auto move = master.client->nextOf<net::RpcEvent>();
        if (!move || move->args != std::vector<net::Value>{number}) return false;
        master.client->send(net::RpcRequest{1001, "RiceviMossa", net::RpcTarget::All, {number}});
        const auto relayed = guest.client->nextOf<net::RpcEvent>();
        return relayed && relayed->args == std::vector<net::Value>{number};
    }

    NodeClient master, guest;
};

TEST_F(NodesTest, ANodeKilledMidMatchLeavesNothingInTheDirectoryAndTheOtherNodePlaysOn) {
    TestNode a(*redis, "a");
    TestNode b(*redis, "b");
    Match onA(a, "SULLA");
    Match onB(b, "SULLB");
    NodeClient waiting(a.endpoint(), "Solo");
    ASSERT_TRUE(waiting.ask(net::CreateRoomRequest{std::nullopt, {2, 10'000, true, true}}));
    ASSERT_TRUE(onA.playsAMove(1));
    ASSERT_TRUE(onB.playsAMove(1));
    ASSERT_TRUE(eventually([&] { return keysOf(*redis, "a").size() >= 4; })) << "heartbeat, sessions, rooms, open";

    a.kill();
    const auto killed = Clock::now();
    // Its clients hear their link close at once, which the game hears as
    // the lost connection.
    EXPECT_TRUE(onA.master.client->closedWithin(1000ms));
    EXPECT_TRUE(onA.guest.client->closedWithin(1000ms));

    // The other node's match goes on, meanwhile and after.
    for (int move = 2; move < 12; ++move) {
        ASSERT_TRUE(onB.playsAMove(move)) << "move " << move;
        std::this_thread::sleep_for(100ms);
    }
    // Everything that carries the dead node's name is gone within its
    // heartbeat's life, and the registry forgets it at the next beat.
    ASSERT_TRUE(eventually([&] { return keysOf(*redis, "a").empty(); }, 4000ms));
    const auto forgotten = Clock::now() - killed;
    EXPECT_LE(forgotten, 3100ms);
    EXPECT_TRUE(eventually([&] {
        return redis->ask({"ZRANGE", "scopa:nodes", "0", "-1"}) == std::vector<std::string>{"b"};
    }, 1500ms));
    // Its open room is offered to nobody, and its rooms are found nowhere.
    NodeClient newcomer(b.endpoint(), "Nuovo");
    int hops = 0;
    const auto random = newcomer.ask(net::JoinRandomRoomRequest{}, &hops);
    ASSERT_TRUE(random && std::holds_alternative<net::JoinFailedEvent>(*random));
    EXPECT_EQ(hops, 0);
    const auto byName = newcomer.ask(net::JoinRoomRequest{"SULLA"}, &hops);
    ASSERT_TRUE(byName && std::holds_alternative<net::JoinFailedEvent>(*byName));
    EXPECT_EQ(std::get<net::JoinFailedEvent>(*byName).code, net::failure::kRoomNotFound);
    EXPECT_TRUE(onB.playsAMove(99));
}

class NodesWithPhones : public NodesTest, protected Phones {};

// Two phones of a service of two nodes meet on one of them, which is then
// killed: both are back at the launcher telling the lost connection, once
// the other node finds their room gone; a match on the other node plays on.
TEST_F(NodesWithPhones, ThePlayersOfAKilledNodeAreBackAtTheLauncherWithTheLostConnectionReason) {
    // The raw matches send no keep-alives while the phones play.
    TestNode a(*redis, "a", {"--keep-alive", "60"});
    TestNode b(*redis, "b", {"--keep-alive", "60"});
    Match onA(a, "SULLA");
    Match onB(b, "SULLB");
    Telefono& marco = aggiungi("Marco", {a.address(), b.address()});
    Telefono& luca = aggiungi("Luca", {a.address(), b.address()});
    ASSERT_NO_FATAL_FAILURE(partitaIniziata(marco, luca));
    // Each node holds its raw match; the one with the phones' room too holds two.
    const bool onNodeA = redis->ask({"HLEN", "scopa:node:a:rooms"}) == std::vector<std::string>{"2"};
    TestNode& dying = onNodeA ? a : b;
    Match& survivor = onNodeA ? onB : onA;

    dying.kill();
    const auto killed = Clock::now();
    ASSERT_TRUE(finche([&] { return marco.in(kLauncherScene) && luca.in(kLauncherScene); }, 12.0));
    // The directory forgets the node within its heartbeat's 3 s; the
    // phones' next attempt after that finds the room gone.
    EXPECT_LT(Clock::now() - killed, 6s);
    for (Telefono* telefono : {&marco, &luca}) {
        EXPECT_EQ(scopa::testing::motivoMostrato(telefono->device), static_cast<int>(MotivoDisconnessione::ConnessionePersa))
            << telefono->device.name();
    }
    EXPECT_TRUE(survivor.playsAMove(7));
}

TEST_F(NodesTest, ANodeThatIsStoppedLeavesTheDirectoryAtOnce) {
    TestNode a(*redis, "a");
    TestNode b(*redis, "b");
    NodeClient waiting(a.endpoint(), "Solo");
    ASSERT_TRUE(waiting.ask(net::CreateRoomRequest{"ASPETTA", {2, 10'000, true, true}}));
    ASSERT_TRUE(eventually([&] { return keysOf(*redis, "a").size() == 4; }));

    const auto asked = Clock::now();
    EXPECT_EQ(a.stop(), 0);
    EXPECT_TRUE(keysOf(*redis, "a").empty()) << "gone before its heartbeat ran out";
    EXPECT_LT(Clock::now() - asked, 2500ms);
    EXPECT_EQ(redis->ask({"ZRANGE", "scopa:nodes", "0", "-1"}), std::vector<std::string>{"b"});
    NodeClient newcomer(b.endpoint(), "Nuovo");
    const auto answer = newcomer.ask(net::JoinRoomRequest{"ASPETTA"});
    ASSERT_TRUE(answer && std::holds_alternative<net::JoinFailedEvent>(*answer));
    EXPECT_EQ(std::get<net::JoinFailedEvent>(*answer).code, net::failure::kRoomNotFound);
}

// While Redis is away, however much the clients ask, the node says so at
// most once a second.
TEST_F(NodesTest, ANodeWithoutItsRedisSaysSoAtMostOnceASecond) {
    engine::testing::ScratchFolder logs;
    const auto log = logs.path() / "a.log";
    {
        TestNode a(*redis, "a", {}, log);
        redis->stop();
        const auto stopped = Clock::now();
        NodeClient asker(a.endpoint(), "Chiede");
        while (Clock::now() - stopped < 3s) {
            asker.client->send(net::JoinRandomRoomRequest{});
            ASSERT_TRUE(asker.client->nextOf<net::JoinFailedEvent>());
            std::this_thread::sleep_for(30ms);
        }
        a.stop();
    }
    std::ifstream file(log);
    int lines = 0;
    for (std::string line; std::getline(file, line);) {
        lines += line.find("room directory at") != std::string::npos && line.find("unavailable") != std::string::npos;
    }
    EXPECT_GE(lines, 1);
    EXPECT_LE(lines, 4) << "3 s away, at most one line a second and the first";
}

TEST_F(NodesTest, RoomsPlayOnWhileRedisIsAwayAndTheNodesWriteThemselvesAgainWhenItReturns) {
    TestNode a(*redis, "a");
    TestNode b(*redis, "b");
    Match match(a, "TAVOLO");
    NodeClient host(b.endpoint(), "Ospite");
    ASSERT_TRUE(host.ask(net::CreateRoomRequest{"AMICI", {2, 0, false, true}}));
    NodeClient leaver(a.endpoint(), "Vado");

    redis->stop();
    for (int move = 1; move <= 5; ++move) ASSERT_TRUE(match.playsAMove(move)) << "move " << move;
    // What needs the directory is refused, with a code of its own and why.
    ASSERT_TRUE(eventually([&] {
        NodeClient asker(a.endpoint(), "Chiede");
        const auto answer = asker.ask(net::JoinRandomRoomRequest{});
        const auto* failed = answer ? std::get_if<net::JoinFailedEvent>(&*answer) : nullptr;
        return failed && failed->code == net::failure::kDirectoryUnavailable;
    }));
    NodeClient asker(a.endpoint(), "Chiede");
    for (const net::Request& request : std::vector<net::Request>{
             net::JoinRandomRoomRequest{}, net::CreateRoomRequest{"NUOVA", {2, 0, true, true}},
             net::JoinRoomRequest{"AMICI"}, net::FindFriendsRequest{{"OSPITE"}}}) {
        const auto answer = asker.ask(request);
        ASSERT_TRUE(answer && std::holds_alternative<net::JoinFailedEvent>(*answer)) << "request " << request.index();
        const auto& failed = std::get<net::JoinFailedEvent>(*answer);
        EXPECT_EQ(failed.code, net::failure::kDirectoryUnavailable) << "request " << request.index();
        EXPECT_NE(failed.message.find("room directory is unavailable"), std::string::npos) << failed.message;
    }
    EXPECT_EQ(std::get<net::JoinFailedEvent>(*asker.ask(net::FindFriendsRequest{{"OSPITE"}})).operation,
              net::JoinOperation::FindFriends);
    // A room of the node itself needs no directory.
    NodeClient friendOfHost(b.endpoint(), "Amico");
    EXPECT_TRUE(std::holds_alternative<net::JoinedRoomEvent>(
        friendOfHost.ask(net::JoinRoomRequest{"AMICI"}).value_or(net::JoinedLobbyEvent{})));
    leaver.client->send(net::DisconnectRequest{});
    std::this_thread::sleep_for(300ms);

    redis->start();
    // Both nodes write what they hold now, and only that.
    ASSERT_TRUE(eventually([&] {
        auto sessions = fieldsOf(*redis, "scopa:node:a:sessions");
        std::sort(sessions.begin(), sessions.end());
        return sessions == std::vector<std::string>{"9:1ClassicaCHIEDE", "9:1ClassicaTAVOLO-GUEST",
                                                    "9:1ClassicaTAVOLO-MASTER"};
    }, 4000ms)) << "a's sessions: " << ::testing::PrintToString(fieldsOf(*redis, "scopa:node:a:sessions"));
    EXPECT_EQ(fieldsOf(*redis, "scopa:node:a:rooms"), std::vector<std::string>{"9:1ClassicaTAVOLO"});
    EXPECT_TRUE(eventually([&] { return fieldsOf(*redis, "scopa:node:b:rooms") == std::vector<std::string>{"9:1ClassicaAMICI"}; }));
    // And the directory answers again, across the nodes.
    const auto found = asker.ask(net::FindFriendsRequest{{"ospite"}});
    ASSERT_TRUE(found && std::holds_alternative<net::FriendListEvent>(*found));
    EXPECT_EQ(std::get<net::FriendListEvent>(*found).friends.at(0).roomName, "AMICI");
    EXPECT_TRUE(match.playsAMove(6));
}

TEST_F(NodesTest, ARedisThatHangsIsGivenUpWithinTheReplyLimitAndWrittenAgainWhenItAnswers) {
    TestNode a(*redis, "a");
    NodeClient staying(a.endpoint(), "Resta");
    NodeClient leaving(a.endpoint(), "Parte");
    ASSERT_TRUE(eventually([&] { return fieldsOf(*redis, "scopa:node:a:sessions").size() == 2; }));

    // Its connection stays open and nothing answers: the question is
    // refused once the reply limit (1 s) is past, not left waiting.
    redis->pause();
    NodeClient asker(a.endpoint(), "Chiede");
    const auto asked = Clock::now();
    asker.client->send(net::JoinRandomRoomRequest{});
    const auto answer = asker.client->nextOf<net::JoinFailedEvent>(3000ms);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->code, net::failure::kDirectoryUnavailable);
    EXPECT_LT(Clock::now() - asked, 2100ms);
    leaving.client->send(net::DisconnectRequest{});
    std::this_thread::sleep_for(200ms);
    redis->resume();

    EXPECT_TRUE(eventually([&] {
        auto sessions = fieldsOf(*redis, "scopa:node:a:sessions");
        std::sort(sessions.begin(), sessions.end());
        return sessions == std::vector<std::string>{"9:1ClassicaCHIEDE", "9:1ClassicaRESTA"};
    }, 4000ms)) << ::testing::PrintToString(fieldsOf(*redis, "scopa:node:a:sessions"));
}

}  // namespace
}  // namespace scopa::server::testing
