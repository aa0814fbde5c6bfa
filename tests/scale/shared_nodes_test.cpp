// Several servers on one PostgreSQL store and one Redis answer as one:
// whatever a client does through one, every other sees at its next read.
#include <algorithm>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "engine/scratch_folder.h"
#include "pg_store.h"
#include "redis_ranks.h"
#include "server/child_process.h"
#include "shared_nodes.h"
#include "support/test_backend.h"

namespace scopa::services::testing {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// The test's own account of one player, kept beside the servers and later compared with the rows
// they return.
struct Standing {
    std::string playerId;
    std::string name;
    std::int64_t value = 0;
    int reachedAt = 0;  // when the player last reached a new value
};

// The board a sort of what was posted gives: higher values first, equal
// values by who reached them first.
std::vector<Standing> sorted(std::vector<Standing> standings) {
    // The test gives every post its own reachedAt, so two players with equal values still have one
    // definite order.
    std::stable_sort(standings.begin(), standings.end(), [](const Standing& a, const Standing& b) {
        return a.value != b.value ? a.value > b.value : a.reachedAt < b.reachedAt;
    });
    return standings;
}

// Compares a reply with the part of the board that begins at start, which must not exceed the
// board's size because the subtraction below is unsigned.
void expectRows(const json& entries, const std::vector<Standing>& board, std::size_t start) {
    // A reply with more rows than the board has left stops the helper, which keeps board[start +
    // i] in range.
    ASSERT_EQ(entries.size(), std::min<std::size_t>(board.size() - start, entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Standing& expected = board[start + i];
        // Positions count from zero, so the leader is at 0.
        EXPECT_EQ(entries[i]["position"], start + i);
        EXPECT_EQ(entries[i]["player_id"], expected.playerId) << "position " << start + i;
        EXPECT_EQ(entries[i]["value"], expected.value);
        EXPECT_EQ(entries[i]["display_name"], expected.name);
    }
}

class Nodes : public ::testing::Test {
protected:
    engine::testing::ScratchFolder folder_;
    TestBackend backend_;
    // Declared last because it is built from the folder and the backend. Members are destroyed in
    // reverse, so the servers stop before either of those goes away.
    SharedNodes nodes_{folder_.path(), backend_.storeUrl(), sharedStores().redis};
};

TEST_F(Nodes, WhatIsPostedThroughOneIsReadRankedAndListedByTheOtherTiesByWhoGotThereFirst) {
    const std::string a = nodes_.start();
    const std::string b = nodes_.start();
    const std::string at[] = {a, b};
    constexpr int kPlayers = 24;
    std::vector<PlayerClient> players(kPlayers);
    std::vector<Standing> standings(kPlayers);
    for (int n = 0; n < kPlayers; ++n) {
        // Even players sign up on a and log in on b, odd ones the other way round, so each login
        // needs an account made through the other server.
        players[n].join(at[n % 2], at[(n + 1) % 2], "player" + std::to_string(n) + "@example.org");
        standings[n].playerId = players[n].playerId;
        standings[n].name = "Player " + std::to_string(n);
        ASSERT_EQ(players[n].name(at[n % 2], standings[n].name).status, 200);
    }
    // Few distinct totals, posted in a shuffled order through either server.
    std::mt19937 random(7);
    int clock = 0;
    for (int round = 0; round < 3; ++round) {
        std::vector<int> order(kPlayers);
        for (int n = 0; n < kPlayers; ++n) order[n] = n;
        std::shuffle(order.begin(), order.end(), random);
        for (const int n : order) {
            // Three posts of 100, 200 or 300 give totals from 300 to 900, seven possible values
            // for 24 players, so ties are certain and the tie rule is really exercised.
            const int points = static_cast<int>(random() % 3 + 1) * 100;
            ASSERT_EQ(players[n].score(at[random() % 2], points).status, 200);
            standings[n].value += points;
            // Each post adds at least 100 and so always makes a new value. Posts are sent one
            // after another, which makes this counter the true order of arrival.
            standings[n].reachedAt = ++clock;
        }
    }
    const std::vector<Standing> board = sorted(standings);
    for (const std::string& base : at) {
        expectRows(players[0].get(base, "/client/leaderboard?statistic=total_score&max=100").json()["entries"], board, 0);
        expectRows(players[1].get(base, "/client/leaderboard?statistic=total_score&start=5&max=7").json()["entries"], board, 5);
    }
    // Around a player, read on the server that did not take the player's posts.
    for (std::size_t position : {std::size_t{0}, std::size_t{11}, board.size() - 1}) {
        // Standings and players share their indexes, so the place found here also picks the client
        // whose ticket is used.
        const auto whom = std::find_if(standings.begin(), standings.end(), [&](const Standing& s) { return s.playerId == board[position].playerId; });
        const int n = static_cast<int>(whom - standings.begin());
        const json around = players[n].get(at[(n + 1) % 2], "/client/leaderboard-around?statistic=total_score&max=5&player_id=" +
                                                                 board[position].playerId)
                                .json()["entries"];
        // Five rows with the player in the middle, shifted at the ends to stay on the board. Of 24
        // players, position 0 starts at 0, position 11 at 9, and position 23 at min(21, 19) = 19.
        const std::size_t start = std::min(position > 2 ? position - 2 : 0, board.size() - 5);
        expectRows(around, board, start);
        EXPECT_EQ(players[n].get(at[n % 2], "/client/statistics").json()["statistics"],
                  (json{{{"name", "total_score"}, {"value", board[position].value}}}));
    }
    // A name changed through one server shows in the other's rows at once.
    ASSERT_EQ(players[3].name(a, "Renamed").status, 200);
    const json profile = players[0].get(b, "/client/profile?player_id=" + players[3].playerId).json();
    EXPECT_EQ(profile["display_name"], "Renamed");
    // The limit of 100 exceeds the 24 players, so the renamed one is in the reply whatever the
    // rank.
    const json rows = players[0].get(b, "/client/leaderboard?statistic=total_score&max=100").json()["entries"];
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const json& row) { return row["display_name"] == "Renamed"; }));

    // A ticket revoked through one server is refused by the other.
    ASSERT_EQ(players[5].post(a, "/client/logout", json::object()).status, 200);
    EXPECT_EQ(players[5].get(b, "/client/account").status, 401);
    // Another player's ticket still works on the same server, so the 401 above comes from that one
    // logout.
    EXPECT_EQ(players[6].get(b, "/client/account").status, 200);
}

TEST_F(Nodes, TwoSignUpsOfOneAddressRacingOnTwoServersMakeOneAccountAndOnePlayer) {
    const std::string at[] = {nodes_.start(), nodes_.start()};
    for (int round = 0; round < 8; ++round) {
        const std::string email = "race" + std::to_string(round) + "@example.org";
        // A starting gate: each thread adds one and spins until both have arrived, so the two
        // requests leave as close together as possible.
        std::atomic<int> ready{0};
        long statuses[2] = {0, 0};
        std::vector<std::thread> racers;
        for (int side = 0; side < 2; ++side) {
            // The side is captured by value because the loop changes it while the thread runs.
            // Each thread writes only its own slot, and the slots are read after the joins.
            racers.emplace_back([&, side] {
                HttpClient http;
                ++ready;
                while (ready < 2) std::this_thread::yield();
                statuses[side] = PlayerClient::signUp(http, at[side], email).status;
            });
        }
        for (std::thread& racer : racers) racer.join();
        // Either server may win the race; sorting puts 200 before 409 whichever it was.
        std::sort(std::begin(statuses), std::end(statuses));
        EXPECT_EQ(statuses[0], 200) << email;
        EXPECT_EQ(statuses[1], 409) << email;

        // The first logins of the one account, racing: one player.
        HttpClient http;
        const std::string token = PlayerClient::tokenOf(http, at[0], email);
        // Still 2 from the sign-ups. Without the reset the new threads would pass the gate at once
        // and not wait for each other.
        ready = 0;
        json logins[2];
        racers.clear();
        for (int side = 0; side < 2; ++side) {
            racers.emplace_back([&, side] {
                HttpClient own;
                ++ready;
                while (ready < 2) std::this_thread::yield();
                logins[side] = own.post(at[side] + "/client/login-with-social",
                                        json{{"title_id", "scopa"}, {"access_token", token}, {"create_account", true}}.dump())
                                   .json();
            });
        }
        for (std::thread& racer : racers) racer.join();
        EXPECT_EQ(logins[0]["player_id"], logins[1]["player_id"]);
        // Also fails if both logins were refused: the missing fields would then be null on both
        // sides, and equal.
        EXPECT_NE(logins[0]["newly_created"], logins[1]["newly_created"]) << "exactly one made the player";
    }
}

TEST_F(Nodes, ARewardedVideoHandedOutByOneCompletesOnceWhicheverServerIsAsked) {
    const std::string a = nodes_.start();
    const std::string b = nodes_.start();
    HttpClient http;
    const std::string impression = http.get(a + "/ads/rewarded").json()["impression"];
    EXPECT_EQ(http.post(b + "/ads/rewarded/complete", json{{"impression", impression}}.dump()).status, 409) << "too early";
    // Both servers read this clock. After the two steps it stands 3599 seconds past the moment the
    // video was handed out, and no request is sent in between.
    nodes_.now += 3600;
    nodes_.now -= 1;  // within the hour
    EXPECT_EQ(http.post(b + "/ads/rewarded/complete", json{{"impression", impression}}.dump()).status, 200);
    EXPECT_EQ(http.post(a + "/ads/rewarded/complete", json{{"impression", impression}}.dump()).status, 409) << "once";
}

// A server that died between its commit and its copy to the ranks leaves
// a note in the store; the next server to start finishes it.
TEST_F(Nodes, AChangeWhoseServerDiedBeforeTheRanksHadItIsFinishedByAnother) {
    const std::string a = nodes_.start();
    PlayerClient mario;
    mario.join(a, a, "mario@example.org");
    ASSERT_EQ(mario.score(a, 500).status, 200);
    PlayerClient anna;
    anna.join(a, a, "anna@example.org");
    ASSERT_EQ(anna.score(a, 300).status, 200);
    {
        // What the dead server did: committed, with its note, and no more.
        PgStore store(backend_.storeUrl(), 1);
        // Has to come before applyPost, so that the post is committed together with its note. The
        // enclosing block closes this store before the second server starts.
        store.noteRankChanges();
        // The public id is hexadecimal text, while applyPost takes the number of the player's
        // record.
        const std::uint32_t number = store.cardByPublicId(std::stoull(anna.playerId, nullptr, 16))->record.number;
        store.applyPost(number, {{"total_score", true, 400, true}}, yearMonthOf(kMidMarch), std::int64_t{1} << 53);
    }
    // Anna has 300 + 400 = 700 in the store, but the ranks still hold 300, below Mario's 500.
    EXPECT_EQ(anna.get(a, "/client/leaderboard?statistic=total_score&max=1").json()["entries"][0]["player_id"], mario.playerId)
        << "the ranks have not had it yet";
    // Starting is what triggers the repair; no request or further post is needed for Anna to move
    // to the top.
    const std::string b = nodes_.start();
    const json top = anna.get(b, "/client/leaderboard?statistic=total_score&max=2").json()["entries"];
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0]["player_id"], anna.playerId);
    EXPECT_EQ(top[0]["value"], 700);
}

// One server rebuilds the ranks at a time: another that finds them missing
// meanwhile leaves them to it.
TEST(Ranks, OnlyTheServerHoldingTheLockRebuilds) {
    TestBackend backend;
    PgStore store(backend.storeUrl(), 2);
    redis::Pool pool(*redis::parseUrl(sharedStores().redis).address, std::nullopt, 4);
    // Both objects take their prefix from the same store id, so they work on the same ranks and
    // compete for the same lock.
    RedisRanks first(pool, redisPrefixOf(store.storeId()), {"total_score"});
    RedisRanks second(pool, redisPrefixOf(store.storeId()), {"total_score"});
    EXPECT_EQ(first.state(), RanksState::Missing);
    std::atomic<bool> inside{false};
    std::atomic<bool> release{false};
    std::thread rebuilding([&] {
        EXPECT_TRUE(first.rebuild([&](SnapshotVisit& visit) {
            // Set from within the callback, so once the main thread sees it the first rebuild is
            // under way and stays open until release.
            inside = true;
            while (!release) std::this_thread::sleep_for(1ms);
            store.snapshot({"total_score"}, visit);
        }));
    });
    while (!inside) std::this_thread::sleep_for(1ms);
    // Must return false without running its callback, and without waiting for the first, which
    // cannot finish before release is set below.
    EXPECT_FALSE(second.rebuild([](SnapshotVisit&) { ADD_FAILURE() << "a second rebuild ran"; }));
    release = true;
    rebuilding.join();
    // The second object rebuilt nothing, yet sees the ranks as current, because the state is read
    // from what the first one left in Redis.
    EXPECT_EQ(second.state(), RanksState::Current);
}

// Servers as scripts run them: one killed right after it answered 200,
// and what it answered for there on another.
TEST(NodeProcesses, ANodeKilledAfterA200LosesNothingTheOtherServesIt) {
    TestBackend backend;
    engine::testing::ScratchFolder folder;
    // Starts a server process on a port the system picks and returns it with its base URL. The
    // port is known only from the line the server prints, so that line is awaited first.
    const auto startNode = [&](const std::string& name) {
        std::vector<std::string> arguments{"--services", "127.0.0.1:0", "--data", (folder.path() / name).string(), "--password-cost", "minimum",
                                           "--address-rate", "0", "--ticket-rate", "0"};
        for (const std::string& flag : backend.flags()) arguments.push_back(flag);
        auto process = std::make_unique<scopa::server::testing::ChildProcess>(SCOPA_SERVER_PATH, arguments);
        const std::string line = process->readLine(30s);
        const std::string prefix = "services listening on ";
        EXPECT_TRUE(line.starts_with(prefix)) << line;
        // Takes the text between the prefix and the line end. The prefix has 22 characters, so
        // with the line break at index 36 the count is 36 - 22 = 14.
        return std::pair{std::move(process), "http://" + line.substr(prefix.size(), line.find('\n') - prefix.size())};
    };
    // This server runs through all the rounds, while each round starts and kills another with a
    // data folder of its own.
    auto [other, b] = startNode("b");
    PlayerClient mario;
    for (int round = 1; round <= 3; ++round) {
        auto [killed, a] = startNode("a" + std::to_string(round));
        // Joins once only: the ticket from the first server must still be accepted by the later
        // ones and by the survivor.
        if (round == 1) mario.join(a, a, "mario@example.org");
        ASSERT_EQ(mario.score(a, 700).status, 200);
        // SIGKILL cannot be caught, so no shutdown code gets to save anything; what the other
        // server shows was stored beforehand.
        killed->signal(SIGKILL);
        // An end by signal is reported as 128 plus its number, 137 for SIGKILL. Waiting here makes
        // sure the process is gone before the reads.
        EXPECT_EQ(killed->waitForExit(10s), 128 + SIGKILL);
        // The totals build up across the killed servers: 700, 1400, then 2100. A lost or doubled
        // post would break the product.
        EXPECT_EQ(mario.get(b, "/client/statistics").json()["statistics"], (json{{{"name", "total_score"}, {"value", round * 700}}}));
        const json top = mario.get(b, "/client/leaderboard?statistic=total_score&max=1").json()["entries"];
        ASSERT_EQ(top.size(), 1u);
        EXPECT_EQ(top[0]["value"], round * 700);
    }
}

}  // namespace
}  // namespace scopa::services::testing
