/*
 * Checks the leaderboard answers against a model kept in the test: the same points are posted to
 * the services and added up locally, and a plain sort of the local copy gives the expected rows.
 * LeaderboardTest fills both sides in SetUp, after which its tests compare pages, windows around a
 * player and the board after a restart with expectRows. Two further tests use a harness of their
 * own, one for unusual display names and one for the monthly champions, which needs the clock
 * moved across months. In all of them equal values rank by who reached the value first.
 */
#include <algorithm>
#include <random>

#include <gtest/gtest.h>

#include "services_harness.h"

namespace scopa::services::testing {
namespace {

using nlohmann::json;

struct Expected {
    std::string playerId;
    std::int64_t value = 0;
    // A counter that grows by one with each post that counts, not a time, so no two players share
    // a moment.
    int changedAt = 0;  // when the player last reached a new value
};

// Players with few distinct scores, posted in a shuffled order, some twice.
class LeaderboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixed seed makes a failure repeatable. Another standard library may shuffle
        // differently, which does no harm because the model follows the same draws.
        std::mt19937 random(5);
        for (int n = 0; n < kPlayers; ++n) {
            tickets_.push_back(services_.newPlayer("Player" + std::to_string(n)));
            ASSERT_EQ(services_.post("/client/display-name", {{"display_name", "Player " + std::to_string(n)}}, tickets_.back()).status, 200);
            expected_.push_back({services_.playerIdOf(tickets_.back())});
        }
        int clock = 0;
        std::vector<int> order(kPlayers);
        // The first round posts for every player, even 0 points, so that all 60 are on the board.
        // The second gives more to about a third of them, which changes both values and moments.
        for (int round = 0; round < 2; ++round) {
            for (int n = 0; n < kPlayers; ++n) order[static_cast<std::size_t>(n)] = n;
            std::shuffle(order.begin(), order.end(), random);
            for (const int n : order) {
                if (round == 1 && random() % 3 != 0) continue;
                const std::int64_t points = static_cast<std::int64_t>(random() % 4) * 100;
                // Reaching no new value must not renew the moment. Counting this draw as a change
                // would push the player below the others with equal points in the model.
                if (round == 1 && points == 0) continue;  // adds nothing, changes nothing
                post(n, points);
                Expected& e = expected_[static_cast<std::size_t>(n)];
                e.value += points;
                e.changedAt = ++clock;
            }
        }
        sorted_ = expected_;
        // With values from 0 to 600 in steps of 100, 60 players are bound to tie. Of two players
        // with 300 who got there at 12 and at 70, the one at 12 comes first. Moments are unique,
        // so the order is total and an unstable sort gives one result.
        std::sort(sorted_.begin(), sorted_.end(), [](const Expected& a, const Expected& b) {
            return a.value != b.value ? a.value > b.value : a.changedAt < b.changedAt;
        });
    }

    // Points posted are added to the player's total, not put in its place, which is why SetUp sums
    // them. A failed ASSERT_EQ ends this helper, not the calling test.
    void post(int n, std::int64_t points) {
        ASSERT_EQ(services_.post("/client/statistics", {{"statistics", {{{"name", "total_score"}, {"value", points}}}}},
                                 tickets_[static_cast<std::size_t>(n)])
                      .status,
                  200);
    }

    // The answer's entries against the sorted model from `start` on.
    void expectRows(const json& entries, std::size_t start, std::size_t count) {
        // With 60 players, start 55 and count 100 give end 60 and so 5 rows. Start 1000 also gives
        // end 60, which lies below start; the check in the next line then expects 0 rows where an
        // unsigned subtraction would wrap round.
        const std::size_t end = std::min(sorted_.size(), start + count);
        ASSERT_EQ(entries.size(), end > start ? end - start : 0) << "start " << start;
        for (std::size_t i = start; i < end; ++i) {
            const json& entry = entries[i - start];
            // Positions are those of the whole board, counted from 0, not of the page.
            EXPECT_EQ(entry["position"], i);
            EXPECT_EQ(entry["player_id"], sorted_[i].playerId) << "position " << i;
            EXPECT_EQ(entry["value"], sorted_[i].value);
        }
    }

    // The first player's ticket does the asking whoever stands in the middle, so the window
    // depends on player_id and not on the caller.
    json around(const std::string& playerId, int max) {
        const auto answer =
            services_.get("/client/leaderboard-around", {{"statistic", "total_score"}, {"player_id", playerId}, {"max", std::to_string(max)}},
                          tickets_[0]);
        EXPECT_EQ(answer.status, 200);
        return answer.body["entries"];
    }

    static constexpr int kPlayers = 60;
    ServicesHarness services_;
    std::vector<std::string> tickets_;
    std::vector<Expected> expected_;
    std::vector<Expected> sorted_;
};

TEST_F(LeaderboardTest, TopListsFollowASortOfTheSameDataTiesByWhoReachedTheValueFirst) {
    // Covers the head of the board, a page in the middle, a page cut short by the end, one
    // starting just past the last row, and one far beyond it. The last two must come back empty,
    // not as errors.
    for (const auto& [start, max] : {std::pair{0, 20}, std::pair{17, 7}, std::pair{55, 100}, std::pair{60, 5}, std::pair{1000, 1}}) {
        const auto answer = services_.get("/client/leaderboard",
                                          {{"statistic", "total_score"}, {"start", std::to_string(start)}, {"max", std::to_string(max)}},
                                          tickets_[0]);
        ASSERT_EQ(answer.status, 200);
        expectRows(answer.body["entries"], static_cast<std::size_t>(start), static_cast<std::size_t>(max));
    }
    const auto first = services_.get("/client/leaderboard", {{"statistic", "total_score"}, {"max", "1"}}, tickets_[0]).body["entries"][0];
    // The five fields are position, player_id, value, display_name and avatar_url, so an extra one
    // fails here.
    EXPECT_EQ(first.size(), 5u);
    // The space tells the display name "Player 0" from "Player0", the name the player was made
    // with.
    EXPECT_TRUE(first["display_name"].get<std::string>().starts_with("Player "));
    EXPECT_EQ(first["avatar_url"], "");
}

TEST_F(LeaderboardTest, AroundAPlayerTakesAsManyAboveAsBelowShiftedAtEitherEnd) {
    for (std::size_t position = 0; position < sorted_.size(); ++position) {
        for (const int max : {1, 5, 10, 100}) {
            const json entries = around(sorted_[position].playerId, max);
            // An even max leaves one row more below than above: 10 gives (10 - 1) / 2 = 4 above,
            // the player, and 5 below.
            const std::size_t above = static_cast<std::size_t>(max - 1) / 2;
            std::size_t start = position > above ? position - above : 0;
            // Moves the window up when it would run past the end. At position 58 with max 10 the
            // start is 58 - 4 = 54, but 60 - 10 = 50 is the last start that fills ten rows, so
            // rows 50 to 59 are expected. With max 100 the limit is 0 and the whole board comes
            // back.
            start = std::min(start, sorted_.size() > static_cast<std::size_t>(max) ? sorted_.size() - static_cast<std::size_t>(max) : 0);
            expectRows(entries, start, static_cast<std::size_t>(max));
            const bool found = std::any_of(entries.begin(), entries.end(), [&](const json& e) { return e["player_id"] == sorted_[position].playerId; });
            EXPECT_TRUE(found) << "position " << position << " max " << max;
        }
    }
}

TEST_F(LeaderboardTest, APlayerWithNoValueSeesTheBottomOfTheBoard) {
    const std::string newcomer = services_.newPlayer("Newcomer");
    const json entries = around(services_.playerIdOf(newcomer), 10);
    // Rows 50 to 59. The newcomer has posted nothing and is not among them.
    expectRows(entries, sorted_.size() - 10, 10);
}

TEST_F(LeaderboardTest, BadQueriesAreRefused) {
    const std::string& ticket = tickets_[0];
    const std::string someone = sorted_[3].playerId;
    // The limits of max are tried just outside, as 100 is accepted elsewhere. "1e3" is a number to
    // some parsers but not a plain whole one, a statistic's name may not hold a space, and the
    // last row names no statistic.
    const std::map<std::string, std::string> refused[] = {
        {{"statistic", "total_score"}, {"max", "0"}},
        {{"statistic", "total_score"}, {"max", "101"}},
        {{"statistic", "total_score"}, {"start", "-1"}},
        {{"statistic", "total_score"}, {"start", "1e3"}},
        {{"statistic", "total score"}},
        {{"max", "10"}},
    };
    for (const auto& query : refused) EXPECT_EQ(services_.get("/client/leaderboard", query, ticket).status, 400);
    EXPECT_EQ(services_.get("/client/leaderboard-around", {{"statistic", "total_score"}, {"player_id", someone}, {"max", "101"}}, ticket).status,
              400);
    // The id is well formed but belongs to no player, hence 404 and not 400.
    EXPECT_EQ(services_.get("/client/leaderboard-around", {{"statistic", "total_score"}, {"player_id", "FFFFFFFFFFFFFFFF"}}, ticket).status, 404);
    EXPECT_EQ(services_.get("/client/leaderboard", {{"statistic", "total_score"}}).status, 401) << "a read needs a ticket";
    // A statistic nobody has posted is an empty board, not an error.
    EXPECT_EQ(services_.get("/client/leaderboard", {{"statistic", "Classifica"}, {"max", "20"}}, ticket).body["entries"], json::array());
}

TEST_F(LeaderboardTest, ARestartRebuildsTheSameBoardFromTheStore) {
    services_.reopen();
    const auto answer = services_.get("/client/leaderboard", {{"statistic", "total_score"}, {"max", "100"}}, tickets_[0]);
    expectRows(answer.body["entries"], 0, 100);
    // Ties keep their order after the restart, and new values go below.
    const int last = static_cast<int>(std::find_if(expected_.begin(), expected_.end(), [&](const Expected& e) {
                                          // The model before sorting is in the order of tickets_,
                                          // so the index found is the number post() takes. The
                                          // leader is always found, since sorted_ is a copy of the
                                          // same entries.
                                          return e.playerId == sorted_.front().playerId;
                                      }) - expected_.begin());
    post(last, 0);  // a value already held keeps its moment
    expectRows(services_.get("/client/leaderboard", {{"statistic", "total_score"}, {"max", "100"}}, tickets_[0]).body["entries"], 0, 100);
}

TEST(LeaderboardAnswer, NamesWithQuotesBackslashesAndAccentsComeBackAsTheyWereSet) {
    ServicesHarness services;
    const std::vector<std::string> names{"Anna \"la B\"", "C:\\Mario\\", "Niccolò è qui", "Zoë </script>"};
    for (std::size_t n = 0; n < names.size(); ++n) {
        const std::string ticket = services.newPlayer("Player" + std::to_string(n));
        ASSERT_EQ(services.post("/client/display-name", {{"display_name", names[n]}}, ticket).status, 200) << names[n];
        services.post("/client/statistics", {{"statistics", {{{"name", "total_score"}, {"value", 100 * (n + 1)}}}}}, ticket);
    }
    const std::string reader = services.newPlayer("Reader");
    const auto answer = services.get("/client/leaderboard", {{"statistic", "total_score"}, {"max", "10"}}, reader);
    ASSERT_EQ(answer.status, 200);  // the harness parses the text as JSON
    ASSERT_EQ(answer.body["entries"].size(), names.size());
    // Later names have more points, so the board runs backwards: names[0] with 100 is entry 3 and
    // names[3] with 400 is entry 0.
    for (std::size_t n = 0; n < names.size(); ++n) EXPECT_EQ(answer.body["entries"][names.size() - 1 - n]["display_name"], names[n]);
}

TEST(Champions, TheTopThreeOfEachFinishedMonthNewestFirstEqualPointsByWhoGotThereFirst) {
    ServicesSettings settings = ServicesHarness::fastSettings();
    settings.ticketLifetime = std::chrono::hours(24 * 365);  // the test spans months
    ServicesHarness services(settings);
    std::vector<std::string> tickets;
    for (const char* name : {"Anna", "Bruno", "Carla", "Dario"}) {
        tickets.push_back(services.newPlayer(name));
        services.post("/client/display-name", {{"display_name", std::string(name) + " X"}}, tickets.back());
    }
    const auto post = [&](int who, int points) {
        ASSERT_EQ(services.post("/client/statistics", {{"statistics", {{{"name", "total_score"}, {"value", points}}}}}, tickets[who]).status, 200);
    };
    // March 2024: Bruno 900, Anna 500 then Carla 500 (Anna first), Dario 100.
    post(1, 900);
    post(0, 500);
    // Carla gets to 500 in two steps, 300 and then 200, after Anna already has it. Her first post
    // must not count as the moment she reached 500.
    post(2, 300);
    post(2, 200);
    post(3, 100);
    EXPECT_EQ(services.get("/champions").body, json::array()) << "March is not finished";
    // April 2024 (UTC): only Dario.
    services.now = 1712016000;  // 2024-04-02
    post(3, 2000);
    // Moving into May finishes April. March gives three rows and April one, which makes the four
    // expected; Dario, fourth in March, is left out there.
    services.now = 1715000000;  // 2024-05-06
    const auto answer = services.get("/champions");
    ASSERT_EQ(answer.status, 200);
    ASSERT_EQ(answer.body.size(), 4u);
    // The score is 2000 and not 2100, so each month counts its own points. user_id is copied from
    // the answer, which leaves the other fields to be compared; its type is checked at the end.
    EXPECT_EQ(answer.body[0], (json{{"name", "Dario X"}, {"user_id", answer.body[0]["user_id"]}, {"score", 2000}, {"rank", 1}, {"month", 4}, {"year", 2024}}));
    EXPECT_EQ(answer.body[1]["name"], "Bruno X");
    EXPECT_EQ(answer.body[1]["month"], 3);
    EXPECT_EQ(answer.body[2]["name"], "Anna X");
    EXPECT_EQ(answer.body[2]["score"], 500);
    EXPECT_EQ(answer.body[3]["name"], "Carla X");
    EXPECT_EQ(answer.body[3]["rank"], 3);
    EXPECT_TRUE(answer.body[0]["user_id"].is_number_unsigned());
}

}  // namespace
}  // namespace scopa::services::testing
