// The stores going away under the servers: PostgreSQL stopped, Redis
// flushed or restarted empty. Requests that need them are answered 503
// with Retry-After, never 200 for what was not kept, and the servers
// recover by themselves, with the same answers as before. Each test runs
// a PostgreSQL cluster or a Redis of its own, to stop it.
#include <thread>

#include <gtest/gtest.h>

#include "engine/scratch_folder.h"
#include "redis.h"
#include "shared_nodes.h"
#include "support/test_backend.h"

namespace scopa::services::testing {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Asks until the answer is 200, for at most 20 s; the last answer.
HttpReply untilAnswered(const std::function<HttpReply()>& ask) {
    HttpReply reply;
    const auto giveUp = Clock::now() + 20s;
    while ((reply = ask()).status != 200 && Clock::now() < giveUp) std::this_thread::sleep_for(50ms);
    return reply;
}

void expectUnavailable(const HttpReply& reply, const std::string& what) {
    EXPECT_EQ(reply.status, 503) << what << ": " << reply.body;
    EXPECT_FALSE(reply.retryAfter.empty()) << what;
    EXPECT_EQ(reply.json()["code"], 503) << what;
}

TEST(StoreFaults, PostgresStoppedMidRunIsAnswered503ThenTheServerRecoversByItself) {
    engine::testing::ScratchFolder folder;
    scopa::testing::ScratchPostgres postgres(folder.path() / "postgres");
    SharedNodes nodes(folder.path() / "nodes", postgres.conninfo(), sharedStores().redis);
    const std::string a = nodes.start();
    PlayerClient mario;
    mario.join(a, a, "mario@example.org");
    ASSERT_EQ(mario.score(a, 700).status, 200);

    postgres.stop();
    HttpClient http;
    expectUnavailable(mario.get(a, "/client/account"), "a read of the account");
    expectUnavailable(mario.score(a, 300), "a post");
    expectUnavailable(mario.get(a, "/client/leaderboard?statistic=total_score"), "a leaderboard, which needs the ticket checked");
    expectUnavailable(PlayerClient::signUp(http, a, "anna@example.org"), "a sign-up");

    postgres.start();
    EXPECT_EQ(untilAnswered([&] { return mario.get(a, "/client/account"); }).status, 200);
    EXPECT_EQ(mario.get(a, "/client/statistics").json()["statistics"], (json{{{"name", "total_score"}, {"value", 700}}}))
        << "the post refused while the store was away was not kept";
    ASSERT_EQ(mario.score(a, 300).status, 200);
    EXPECT_EQ(mario.get(a, "/client/leaderboard?statistic=total_score").json()["entries"][0]["value"], 1000);
    EXPECT_EQ(PlayerClient::signUp(http, a, "anna@example.org").status, 200);
}

// Readers on both servers all the while: every answer is either the
// board as it was or a 503, until the ranks are back from the store.
class RanksLost : public ::testing::Test {
protected:
    void SetUp() override {
        a_ = nodes_.start();
        b_ = nodes_.start();
        for (std::size_t n = 0; n < players_.size(); ++n) {
            players_[n].join(n % 2 == 0 ? a_ : b_, a_, "player" + std::to_string(n) + "@example.org");
            ASSERT_EQ(players_[n].score(n % 2 == 0 ? b_ : a_, static_cast<int>(n % 4) * 100).status, 200);
        }
        board_ = players_[0].get(a_, "/client/leaderboard?statistic=total_score&max=100").body;
        around_ = players_[0].get(b_, "/client/leaderboard-around?statistic=total_score&max=7&player_id=" + players_[9].playerId).body;
    }

    struct Seen {
        std::atomic<int> same{0};
        std::atomic<int> unavailable{0};
        std::atomic<int> wrong{0};
    };

    // Runs `lose` while readers read, and reads on until the ranks answer again.
    void loseUnderLoad(const std::function<void()>& lose) {
        Seen seen;
        std::atomic<bool> stop{false};
        std::vector<std::jthread> readers;
        for (int r = 0; r < 4; ++r) {
            readers.emplace_back([&, r] {
                PlayerClient& reader = players_[static_cast<std::size_t>(r)];
                while (!stop) {
                    const bool top = r % 2 == 0;
                    const HttpReply reply =
                        top ? reader.get(r < 2 ? a_ : b_, "/client/leaderboard?statistic=total_score&max=100")
                            : reader.get(r < 2 ? b_ : a_, "/client/leaderboard-around?statistic=total_score&max=7&player_id=" + players_[9].playerId);
                    if (reply.status == 200 && reply.body == (top ? board_ : around_)) {
                        ++seen.same;
                    } else if (reply.status == 503 && !reply.retryAfter.empty()) {
                        ++seen.unavailable;
                    } else {
                        ++seen.wrong;
                    }
                }
            });
        }
        // The readers stop whatever way this ends.
        struct Stop {
            std::atomic<bool>& flag;
            ~Stop() { flag = true; }
        } stopping{stop};
        std::this_thread::sleep_for(100ms);
        lose();
        const HttpReply back = untilAnswered([&] { return players_[5].get(b_, "/client/leaderboard?statistic=total_score&max=100"); });
        std::this_thread::sleep_for(200ms);
        stop = true;
        readers.clear();
        EXPECT_EQ(back.body, board_) << "the same board, rebuilt from the store";
        EXPECT_EQ(seen.wrong, 0) << "no answer other than the board as it was, or 503";
        EXPECT_GT(seen.unavailable, 0) << "the reads while the ranks were gone";
        EXPECT_GT(seen.same, 0);
    }

    engine::testing::ScratchFolder folder_;
    scopa::testing::ScratchRedis redis_{folder_.path() / "redis"};
    TestBackend backend_;
    SharedNodes nodes_{folder_.path() / "nodes", backend_.storeUrl(), redis_.url()};
    std::string a_;
    std::string b_;
    std::vector<PlayerClient> players_ = std::vector<PlayerClient>(30);
    std::string board_;
    std::string around_;
};

TEST_F(RanksLost, RedisFlushedUnderLoadIsRebuiltFromTheStoreWithTheSameAnswers) {
    loseUnderLoad([&] {
        redis::Connection flusher(*redis::parseUrl(redis_.url()).address, std::nullopt, 2s);
        flusher.command({"FLUSHALL"});
    });
    // And a post through one is ranked by the other, as before.
    ASSERT_EQ(players_[7].score(a_, 20'000).status, 200);
    EXPECT_EQ(players_[7].get(b_, "/client/leaderboard?statistic=total_score&max=1").json()["entries"][0]["player_id"], players_[7].playerId);
}

TEST_F(RanksLost, RedisRestartedEmptyIsRebuiltFromTheStoreWithTheSameAnswers) {
    loseUnderLoad([&] {
        redis_.stop();
        std::this_thread::sleep_for(300ms);
        redis_.start();
    });
}

}  // namespace
}  // namespace scopa::services::testing
