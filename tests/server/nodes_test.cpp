#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "net/first_reachable.h"
#include "nodes_fixture.h"

// Players on different nodes meet: by a friend's code, and through random
// rooms claimed across the nodes, with a redirect to the node that holds the
// room. Each node is a real scopa-server process on the test's own Redis.
namespace scopa::server::testing {
namespace {

// The node's open random rooms, as the directory lists them.
std::size_t openRooms(const TestRedis& redis, const std::string& node) {
    return redis.ask({"ZRANGE", "scopa:node:" + node + ":open", "0", "-1"}).size();
}

constexpr net::RoomOptions kRandomRoom{2, 10'000, true, true};

template <class E>
std::optional<E> as(const std::optional<net::Event>& event) {
    if (const E* match = event ? std::get_if<E>(&*event) : nullptr) return *match;
    return std::nullopt;
}

// Makers who hang up right after asking for a room, before the directory
// has answered: the names the directory took for them go again, so that no
// random join is ever sent to a room that never was.
TEST_F(NodesTest, ARoomWhoseMakerLeftBeforeTheDirectoryAnsweredLeavesNothingInIt) {
    TestNode a(*redis, "a");
    for (int i = 0; i < 12; ++i) {
        NodeClient maker(a.endpoint(), "GONE" + std::to_string(i));
        ASSERT_FALSE(maker.key.empty());
        maker.client->send(net::CreateRoomRequest{std::nullopt, kRandomRoom});
        maker.client.reset();
    }
    // One who stays, so that the node has certainly answered them all.
    NodeClient stays(a.endpoint(), "STAYS");
    ASSERT_TRUE(as<net::JoinedRoomEvent>(stays.ask(net::CreateRoomRequest{std::nullopt, kRandomRoom})));
    const auto onlyTheStayersRoom = [&] {
        return openRooms(*redis, "a") == 1 && redis->ask({"HLEN", "scopa:node:a:rooms"}) == std::vector<std::string>{"1"};
    };
    EXPECT_TRUE(eventually(onlyTheStayersRoom)) << openRooms(*redis, "a") << " open rooms listed";
}

TEST_F(NodesTest, AFriendOnAnotherNodeIsFoundAndJoinedThroughARedirect) {
    TestNode a(*redis, "a");
    TestNode b(*redis, "b");
    NodeClient host(a.endpoint(), "Marco");
    ASSERT_TRUE(as<net::JoinedRoomEvent>(host.ask(net::CreateRoomRequest{"AMICIZIA", {2, 0, false, true}})));

    NodeClient guest(b.endpoint(), "Luca");
    net::FriendInfo found;
    ASSERT_TRUE(eventually([&] {
        const auto list = as<net::FriendListEvent>(guest.ask(net::FindFriendsRequest{{"marco", "NESSUNO"}}));
        if (!list || list->friends.size() != 2) return false;
        EXPECT_FALSE(list->friends[1].isOnline);
        found = list->friends[0];
        return found.roomName == "AMICIZIA";
    })) << "the host's room never showed on the other node";
    EXPECT_TRUE(found.isOnline);
    EXPECT_EQ(found.userId, "marco") << "answered as asked";

    int hops = 0;
    const auto joined = guest.ask(net::JoinRoomRequest{"AMICIZIA"}, &hops);
    ASSERT_TRUE(as<net::JoinedRoomEvent>(joined));
    EXPECT_EQ(hops, 1);
    EXPECT_EQ(as<net::JoinedRoomEvent>(joined)->players.size(), 2u);
    const auto entered = host.client->nextOf<net::PlayerEnteredEvent>();
    ASSERT_TRUE(entered);
    EXPECT_EQ(entered->player.userId, "Luca");

    // The two now share one room on one node: calls pass between them.
    guest.client->send(net::RpcRequest{1001, "MasterCalledMove", net::RpcTarget::MasterClient, {std::int32_t{5}}});
    const auto call = host.client->nextOf<net::RpcEvent>();
    ASSERT_TRUE(call);
    EXPECT_EQ(call->senderActor, 2);

    // A name taken on one node is taken for all: the other sends the client
    // there, and there it is refused as it always was.
    NodeClient other(b.endpoint(), "Anna");
    hops = 0;
    const auto refused = as<net::JoinFailedEvent>(other.ask(net::CreateRoomRequest{"AMICIZIA", {2, 0, false, true}}, &hops));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, net::failure::kRoomNameTaken);
    EXPECT_EQ(hops, 1);
}

TEST_F(NodesTest, ARandomJoinLandsOnlyInARoomWithAFreeSeatWhereverItIs) {
    TestNode a(*redis, "a");
    TestNode b(*redis, "b");
    NodeClient first(a.endpoint(), "Primo");
    const auto none = as<net::JoinFailedEvent>(first.ask(net::JoinRandomRoomRequest{}));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->code, net::failure::kNoRoomAvailable);
    const auto made = as<net::JoinedRoomEvent>(first.ask(net::CreateRoomRequest{std::nullopt, kRandomRoom}));
    ASSERT_TRUE(made);
    const std::string room = made->roomName;
    ASSERT_TRUE(eventually([&] { return openRooms(*redis, "a") == 1; }));

    // A hidden and a closed room on the other node are never offered.
    NodeClient hidden(b.endpoint(), "Nascosto");
    ASSERT_TRUE(as<net::JoinedRoomEvent>(hidden.ask(net::CreateRoomRequest{"NASCOSTA", {2, 10'000, false, true}})));
    NodeClient closed(b.endpoint(), "Chiuso");
    ASSERT_TRUE(as<net::JoinedRoomEvent>(closed.ask(net::CreateRoomRequest{std::nullopt, kRandomRoom})));
    closed.client->send(net::SetRoomFlagsRequest{false, std::nullopt});
    ASSERT_TRUE(closed.client->nextOf<net::RoomFlagsEvent>());

    NodeClient second(b.endpoint(), "Secondo");
    int hops = 0;
    const auto joined = as<net::JoinedRoomEvent>(second.ask(net::JoinRandomRoomRequest{}, &hops));
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->roomName, room);
    EXPECT_EQ(hops, 1);
    EXPECT_TRUE(first.client->nextOf<net::PlayerEnteredEvent>());
    EXPECT_TRUE(eventually([&] { return openRooms(*redis, "a") == 0; }));

    // Full: nobody else is offered it, from either node.
    for (const TestNode* node : {&a, &b}) {
        NodeClient third(node->endpoint(), "Terzo");
        hops = 0;
        const auto refused = as<net::JoinFailedEvent>(third.ask(net::JoinRandomRoomRequest{}, &hops));
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->code, net::failure::kNoRoomAvailable);
        EXPECT_EQ(hops, 0);
    }

    // A dropped player's seat is held: the room is still not offered, and
    // the player takes the seat back from the other node, sent to its own.
    const std::string key = first.key;
    first.client.reset();
    std::this_thread::sleep_for(200ms);
    NodeClient third(b.endpoint(), "Terzo");
    const auto stillFull = as<net::JoinFailedEvent>(third.ask(net::JoinRandomRoomRequest{}));
    ASSERT_TRUE(stillFull);
    EXPECT_EQ(stillFull->code, net::failure::kNoRoomAvailable);

    NodeClient back(b.endpoint(), "Primo", key);
    EXPECT_EQ(back.key, key);
    hops = 0;
    const auto reclaimed = as<net::JoinedRoomEvent>(back.ask(net::JoinRoomRequest{room}, &hops));
    ASSERT_TRUE(reclaimed);
    EXPECT_EQ(hops, 1);
    EXPECT_EQ(reclaimed->localActor, made->localActor) << "the held seat, not a new one";
    EXPECT_EQ(reclaimed->masterActor, made->localActor);
    EXPECT_EQ(reclaimed->players.size(), 2u);
}

// Players who ask for a random room, on one node or the other, following
// redirects and making a room when told there is none, as the game does.
class Crowd {
public:
    Crowd(const TestNode& a, const TestNode& b) : nodes_{&a, &b} {}

    // `count` more players, alternating between the nodes, all asking at
    // once: for a random room, or to make one.
    void ask(int count, const net::Request& request = net::JoinRandomRoomRequest{}) {
        for (int i = 0; i < count; ++i) {
            const TestNode& node = *nodes_[players_.size() % 2];
            players_.push_back({std::make_unique<NodeClient>(node.endpoint(), "P" + std::to_string(players_.size())),
                                node.text(), node.text(), ""});
        }
        for (Player& p : players_) {
            if (p.seatedIn.empty()) p.client->client->send(request);
        }
    }

    // Until every player is seated, or the wait is over.
    void settle() {
        const auto deadline = Clock::now() + 15s;
        while (unseated() > 0 && Clock::now() < deadline) {
            for (std::size_t i = 0; i < players_.size(); ++i) step(i);
        }
        ASSERT_EQ(unseated(), 0u) << "some players were never seated";
    }

    // Room (NODE NAME) -> the players told they joined it.
    const std::map<std::string, std::vector<std::size_t>>& rooms() const { return seated_; }
    const std::string& startedOn(std::size_t player) const { return players_[player].startedOn; }

private:
    struct Player {
        std::unique_ptr<NodeClient> client;
        std::string startedOn, at, seatedIn;
    };

    std::size_t unseated() const {
        return static_cast<std::size_t>(
            std::count_if(players_.begin(), players_.end(), [](const Player& p) { return p.seatedIn.empty(); }));
    }

    void step(std::size_t i) {
        Player& p = players_[i];
        if (!p.seatedIn.empty()) return;
        const auto event = p.client->client->next(2ms);
        if (!event) return;
        if (const auto* failed = std::get_if<net::JoinFailedEvent>(&*event)) {
            ASSERT_EQ(failed->code, net::failure::kNoRoomAvailable) << failed->message;
            p.client->client->send(net::CreateRoomRequest{std::nullopt, kRandomRoom});
        } else if (const auto* redirect = std::get_if<net::RedirectEvent>(&*event)) {
            const auto to = net::parseServerAddress(redirect->address);
            ASSERT_TRUE(to) << redirect->address;
            p.at = redirect->address;
            const std::string key = p.client->key;
            p.client = std::make_unique<NodeClient>(asio::ip::tcp::endpoint(asio::ip::make_address(to->host), to->port),
                                                    p.client->user, key);
            ASSERT_EQ(p.client->key, key);
            p.client->client->send(net::JoinRandomRoomRequest{});
        } else if (const auto* joined = std::get_if<net::JoinedRoomEvent>(&*event)) {
            p.seatedIn = p.at + " " + joined->roomName;
            seated_[p.seatedIn].push_back(i);
        }
    }

    std::array<const TestNode*, 2> nodes_;
    std::vector<Player> players_;
    std::map<std::string, std::vector<std::size_t>> seated_;
};

// Twelve rooms wait, six on each node; then fourteen players, half on each
// node, all ask for a random room at once. Each is seated once, no room
// seats more than its two, every waiting room is filled, and players of the
// two nodes meet.
TEST_F(NodesTest, PlayersJoiningAtOnceOnTwoNodesAreEachSeatedOnceInRoomsThatHoldThem) {
    TestNode a(*redis, "a");
    TestNode b(*redis, "b");
    constexpr int kWaiting = 12;
    Crowd crowd(a, b);
    crowd.ask(kWaiting, net::CreateRoomRequest{std::nullopt, kRandomRoom});
    ASSERT_NO_FATAL_FAILURE(crowd.settle());
    ASSERT_EQ(crowd.rooms().size(), static_cast<std::size_t>(kWaiting));
    ASSERT_TRUE(eventually([&] { return openRooms(*redis, "a") + openRooms(*redis, "b") == kWaiting; }));

    crowd.ask(kWaiting + 2);
    ASSERT_NO_FATAL_FAILURE(crowd.settle());
    std::size_t full = 0, met = 0;
    std::set<std::size_t> everyone;
    for (const auto& [room, who] : crowd.rooms()) {
        EXPECT_LE(who.size(), 2u) << room << " seated more than its two";
        for (std::size_t player : who) EXPECT_TRUE(everyone.insert(player).second) << "player " << player << " seated twice";
        full += who.size() == 2 ? 1 : 0;
        met += who.size() == 2 && crowd.startedOn(who[0]) != crowd.startedOn(who[1]) ? 1 : 0;
    }
    EXPECT_EQ(everyone.size(), static_cast<std::size_t>(2 * kWaiting + 2));
    EXPECT_EQ(full, static_cast<std::size_t>(kWaiting)) << "a waiting room was passed over";
    EXPECT_GT(met, 0u) << "no two players of different nodes met";
}

TEST_F(NodesTest, ASecondNodeWithALiveNodesNameRefusesToStart) {
    TestNode a(*redis, "a");
    ChildProcess twin(SCOPA_SERVER_PATH, {"--rooms", "127.0.0.1:0", "--directory", redis->url(), "--node", "a"},
                      ChildProcess::Stderr::Capture);
    const std::string said = twin.readAll(8s);
    EXPECT_EQ(twin.waitForExit(2s), 1);
    EXPECT_NE(said.find("a live node named \"a\" is already in the directory"), std::string::npos) << said;
    EXPECT_EQ(said.find("rooms listening"), std::string::npos) << said;
    // The first goes on as it was.
    NodeClient player(a.endpoint(), "Marco");
    EXPECT_EQ(player.key.size(), 32u);
    EXPECT_EQ(redis->ask({"ZRANGE", "scopa:nodes", "0", "-1"}), std::vector<std::string>{"a"});
}

}  // namespace
}  // namespace scopa::server::testing

namespace scopa::server::testing {
namespace {

// Two game devices through the room client, the master on one node and the
// guest on the other: they meet, by the host's code or through a random room,
// the guest sent on to the host's node, and play a whole game that both see
// alike; with a cut, the guest takes its seat back at the node it was sent to.
class GamesAcrossNodes : public NodesTest, public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(GamesAcrossNodes, PlayToTheEndWithTheGuestSentOnToTheHostsNode) {
    TestNode a(*redis, "a");
    TestNode b(*redis, "b");
    std::vector<std::string> arguments{"play",   "--server", a.text() + "," + b.text(), "--games", "1", "--seed",
                                       "11",     "--json",   "--time-scale",            "50",      "--verbose"};
    arguments.insert(arguments.end(), GetParam().begin(), GetParam().end());
    ChildProcess play(SCOPA_SIM_PATH, arguments, ChildProcess::Stderr::Capture);
    const std::string output = play.readAll(120'000ms);
    ASSERT_EQ(play.waitForExit(5'000ms), 0) << output.substr(output.size() > 4000 ? output.size() - 4000 : 0);
    const std::string last = output.substr(output.rfind("{\"seed\""));
    const auto report = nlohmann::json::parse(last.substr(0, last.find('\n')));
    EXPECT_EQ(report["finished"], 1);
    EXPECT_EQ(report["desyncs"], 0);
    EXPECT_EQ(report["errors"], 0);
    EXPECT_NE(output.find("room client: sent on to the node at \"" + a.text() + "\""), std::string::npos);
    if (std::find(GetParam().begin(), GetParam().end(), "--drop") != GetParam().end()) {
        EXPECT_EQ(report["drops"], 1);
        EXPECT_EQ(report["resumed"], 1);
    }
}

// A cut holds for the connections a redirect opens too: the guest, sent on
// to the host's node when they met, cannot take its seat back there while its
// link is down, and a cut past its wait ends the match as a lost link ends it.
TEST_F(NodesTest, ACutGuestSentOnToAnotherNodeStaysCutThere) {
    TestNode a(*redis, "a");
    TestNode b(*redis, "b");
    ChildProcess play(SCOPA_SIM_PATH, {"play", "--server", a.text() + "," + b.text(), "--games", "1", "--seed", "11",
                                       "--json", "--time-scale", "50", "--pairing", "random", "--drop", "1:14"});
    const std::string line = play.readLine(120'000ms);
    ASSERT_EQ(play.waitForExit(5'000ms), 0) << line;
    const auto report = nlohmann::json::parse(line);
    EXPECT_EQ(report["cuts"]["guest"], 1) << "the seed no longer cuts the guest";
    EXPECT_EQ(report["ended_by_drop"], 1);
    EXPECT_EQ(report["resumed"], 0);
    EXPECT_EQ(report["failures"], nlohmann::json::array());
}

// The game's rooms setting may list several nodes: one that cannot be
// reached is passed over for the next, and what was sent goes there.
TEST(FirstReachableNode, ANodeThatRefusesIsPassedOverForTheNextWithWhatWasSent) {
    RunningServer live;
    engine::Log log("test");
    const net::ServerAddress dead{"127.0.0.1", freeLoopbackPort()};
    auto link = net::openFirstReachable({dead, live.address()}, [&](const net::ServerAddress& node) {
        return net::openTcpConnection(node, log);
    }, log);
    link->send(net::ConnectRequest{"1Classica", "MARCO", "Marco"});
    std::vector<net::Event> heard;
    const auto deadline = Clock::now() + 3s;
    while (heard.empty() && link->isOpen() && Clock::now() < deadline) {
        heard = link->poll();
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<net::ConnectedEvent>(heard[0]));
    EXPECT_TRUE(log.contains("trying the next node"));
}

INSTANTIATE_TEST_SUITE_P(Pairings, GamesAcrossNodes,
                         ::testing::Values(std::vector<std::string>{"--pairing", "friend"},
                                           std::vector<std::string>{"--pairing", "random"},
                                           std::vector<std::string>{"--pairing", "random", "--drop", "1:0.5"}));

}  // namespace
}  // namespace scopa::server::testing

namespace scopa::server::testing {
namespace {

// The load generator spreads its rooms over the nodes, each room's guest
// sent on from the next node to its master's, and reports each node and the
// whole.
TEST_F(NodesTest, TheLoadGeneratorSpreadsRoomsOverTheNodesAndReportsEach) {
    TestNode a(*redis, "a");
    TestNode b(*redis, "b");
    ChildProcess load(SCOPA_SIM_PATH, {"load", "--server", a.text() + "," + b.text(), "--rooms", "6", "--seconds", "1",
                                       "--rate", "5", "--meet", "across", "--generators", "2"});
    const std::string line = load.readLine(30'000ms);
    ASSERT_EQ(load.waitForExit(10'000ms), 0) << line;
    const auto report = nlohmann::json::parse(line);
    EXPECT_EQ(report["errors"], 0);
    EXPECT_EQ(report["delivered"], report["calls"]);
    ASSERT_EQ(report["nodes"].size(), 2u);
    std::int64_t calls = 0;
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& node = report["nodes"][i];
        EXPECT_EQ(node["server"], (i == 0 ? a : b).text());
        EXPECT_EQ(node["rooms"], 3);
        EXPECT_EQ(node["delivered"], node["calls"]);
        EXPECT_GT(node["join_ms"]["p50"].get<double>(), 0.0);
        calls += node["calls"].get<std::int64_t>();
    }
    EXPECT_EQ(calls, report["calls"].get<std::int64_t>());
}

}  // namespace
}  // namespace scopa::server::testing
