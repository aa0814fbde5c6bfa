/*
 * Runs the whole server on loopback and checks its JSON errors, its limit per address, its count
 * of concurrent posts and its refusals to start. Each test sets the limits it depends on and then
 * calls start(), which makes base_ usable for its clients. The last two tests build a second
 * server on the same test data and expect the constructor to throw.
 */
#include <thread>

#include <gtest/gtest.h>

#include "loopback_server.h"
#include "player_services.h"

namespace scopa::services::testing {
namespace {

using nlohmann::json;

using HttpServerTest = LoopbackServerTest;

TEST_F(HttpServerTest, OversizedBodiesUnknownRequestsAndMalformedJsonGetJsonErrors) {
    ServicesSettings settings;
    settings.perAddress = {};
    start(settings);
    HttpClient http;
    const auto big = http.post(base_ + "/social/login", std::string(HttpLimits{}.maxBodyBytes + 1, ' '));
    EXPECT_EQ(big.status, 413);
    EXPECT_EQ(big.json()["code"], 413);
    const auto unknown = http.get(base_ + "/client/nothing");
    EXPECT_EQ(unknown.status, 404);
    EXPECT_EQ(unknown.json()["code"], 404);
    const auto malformed = http.post(base_ + "/social/login", "{\"email\":");
    EXPECT_EQ(malformed.status, 400);
    EXPECT_EQ(malformed.json()["code"], 400);
    // At 10,000 bytes this well-formed nesting is within the body bound, so it is refused for its
    // depth or content with 400 and not for its size with 413.
    const auto deep = http.post(base_ + "/social/login", std::string(5000, '[') + std::string(5000, ']'));
    EXPECT_EQ(deep.status, 400);
    // A body right at the bound is read (and refused only for what it says).
    EXPECT_EQ(http.post(base_ + "/social/login", std::string(HttpLimits{}.maxBodyBytes, ' ')).status, 400);
}

TEST_F(HttpServerTest, AFloodFromOneAddressIsAnswered429WithRetryAfter) {
    ServicesSettings settings;
    // Twenty requests get through, and the tiny first number leaves no room for another while the
    // loop runs.
    settings.perAddress = {0.001, 20};
    start(settings);
    HttpClient http;
    int accepted = 0;
    HttpReply refused;
    for (int n = 0; n < 40; ++n) {
        HttpReply reply = http.get(base_ + "/champions");
        if (reply.status == 200) {
            ++accepted;
        } else {
            refused = reply;
        }
    }
    EXPECT_EQ(accepted, 20);
    EXPECT_EQ(refused.status, 429);
    // Without a Retry-After header stoi would throw and fail the test.
    EXPECT_GE(std::stoi(refused.retryAfter), 1);
}

TEST_F(HttpServerTest, PostsFromManyConnectionsAtOnceAreAllCounted) {
    ServicesSettings settings;
    settings.perAddress = {};
    settings.perTicket = {};
    start(settings);
    constexpr int kPlayers = 6;
    constexpr int kPosts = 25;
    std::vector<std::string> tickets;
    {
        // Every ticket is fetched before the threads start, so they only read the vector.
        HttpClient http;
        for (int p = 0; p < kPlayers; ++p) tickets.push_back(signUpAndLogIn(http, "p" + std::to_string(p) + "@example.org"));
    }
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int p = 0; p < kPlayers; ++p) {
        // The index is captured by value, since the loop goes on changing p while the thread runs.
        // Each thread has its own client, and failures is atomic because all of them may add to
        // it.
        threads.emplace_back([&, p] {
            HttpClient http;
            for (int n = 0; n < kPosts; ++n) {
                const auto reply = http.post(base_ + "/client/statistics", json{{"statistics", {{{"name", "total_score"}, {"value", 100}}}}}.dump(),
                                             {"X-Session-Ticket: " + tickets[static_cast<std::size_t>(p)]});
                if (reply.status != 200) ++failures;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failures, 0);
    HttpClient http;
    const auto board = http.get(base_ + "/client/leaderboard?statistic=total_score&max=100", {"X-Session-Ticket: " + tickets[0]}).json();
    ASSERT_EQ(board["entries"].size(), static_cast<std::size_t>(kPlayers));
    // Posted values add up: 25 posts of 100 make 2500 for each player, and a post lost between
    // threads would leave less.
    for (const json& entry : board["entries"]) EXPECT_EQ(entry["value"], kPosts * 100);
}

TEST_F(HttpServerTest, TwoServersNeverShareOneDataFolder) {
    ServicesSettings settings;
    start(settings);
    // The first server is still running here and holds the folder. The extra parentheses keep the
    // macro from splitting its argument at the comma inside the braces.
    EXPECT_THROW((ServicesServer{onTestData(settings), log_}), ServicesStartError);
}

TEST_F(HttpServerTest, DataOfAnotherTitleIsNotServed) {
    ServicesSettings settings;
    start(settings);
    // The first server is stopped and destroyed so that it no longer holds the folder. The changed
    // title is then the only thing left for the second one to refuse.
    server_->stop();
    server_.reset();
    settings.titleId = "another";
    EXPECT_THROW((ServicesServer{onTestData(settings), log_}), ServicesStartError);
}

}  // namespace
}  // namespace scopa::services::testing
