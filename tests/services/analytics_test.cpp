// The analytics collector: batches of named events, kept once per batch id,
// counted by name and day for whoever holds the operator's key.

#include <gtest/gtest.h>

#include "services_harness.h"

namespace scopa::services::testing {
namespace {

using nlohmann::json;

constexpr const char* kKey = "operator-key-0123456789";
// kMidMarch2024 in milliseconds: 2024-03-15 12:00 UTC.
constexpr std::int64_t kNowMs = kMidMarch2024 * 1000LL;
constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;

// Changes only the key in the harness's usual settings; a harness built without this one has no
// key, and its summary is closed to everyone.
ServicesSettings withKey() {
    ServicesSettings settings = ServicesHarness::fastSettings();
    settings.analyticsKey = kKey;
    return settings;
}

json batch(const std::string& id, const std::vector<std::pair<std::string, std::int64_t>>& events) {
    // Starting from json::array() makes an empty list of events [] and not null, so the "no
    // events" case below really tests an empty list.
    json list = json::array();
    for (const auto& [name, at] : events) list.push_back({{"name", name}, {"at", at}});
    return {{"batch_id", id}, {"user_properties", {{"sign_up_method", "Google"}}}, {"events", list}};
}

// Pads the number with zeros to the 32 digits a batch id needs, so 12 becomes thirty zeros and
// "12". Decimal digits are hex digits too, which makes every result a valid id.
std::string idNumber(int n) {
    std::string id = std::to_string(n);
    return std::string(32 - id.size(), '0') + id;
}

class Collector : public ::testing::Test {
protected:
    // Sends the key as a bearer token; tests that need a request without any key call the service
    // directly.
    ServicesHarness::Answer summary(const std::string& from, const std::string& to, const std::string& key = kKey) {
        return services.call("GET", "/analytics/summary", "", {{"from", from}, {"to", to}}, "", "Bearer " + key);
    }
    // day -> name -> count
    std::map<std::string, std::map<std::string, int>> counts(const std::string& from = "2024-03-01",
                                                             const std::string& to = "2024-03-31") {
        const auto answer = summary(from, to);
        // An EXPECT and not an ASSERT, because gtest's ASSERT macros return without a value and so
        // need a void function.
        EXPECT_EQ(answer.status, 200) << answer.raw;
        std::map<std::string, std::map<std::string, int>> out;
        // Assigns and does not add, so the comparison with the expected map relies on one row for
        // each day and name.
        for (const json& row : answer.body["counts"]) out[row["day"]][row["name"]] = row["count"];
        return out;
    }

    ServicesHarness services{withKey()};
};

TEST_F(Collector, EventsAreCountedByNameAndDayAndABatchSentAgainCountsOnce) {
    // Two events fall on the day of kNowMs and one exactly a day before, which gives the expected
    // counts of 2 and 1 on neighbouring days.
    const json first = batch(idNumber(1), {{"BOT_GAME", kNowMs}, {"BOT_GAME", kNowMs + 1}, {"STRT_BG_1_MZ_1", kNowMs - kDayMs}});
    const auto answer = services.post("/analytics/events", first);
    ASSERT_EQ(answer.status, 200) << answer.raw;
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(answer.body, (json{{"accepted", 3}, {"duplicate", false}}));
    // A repeat is answered with 200 and not an error, so a client that lost the first answer can
    // send the batch again without harm.
    const auto again = services.post("/analytics/events", first);
    ASSERT_EQ(again.status, 200);
    EXPECT_EQ(again.body, (json{{"accepted", 0}, {"duplicate", true}}));
    ASSERT_EQ(services.post("/analytics/events", batch(idNumber(2), {{"ONLINE_GAME_FAL_FRD", kNowMs}})).status, 200);

    const auto expected = std::map<std::string, std::map<std::string, int>>{
        {"2024-03-14", {{"STRT_BG_1_MZ_1", 1}}},
        {"2024-03-15", {{"BOT_GAME", 2}, {"ONLINE_GAME_FAL_FRD", 1}}},
    };
    EXPECT_EQ(counts(), expected);
    // Reopening drops the service's memory, so both the known batch ids and the counts must come
    // from the store.
    services.reopen();
    EXPECT_EQ(services.post("/analytics/events", first).body["duplicate"], true) << "ids outlive a restart";
    EXPECT_EQ(counts(), expected);
    // The range takes both ends and nothing outside them.
    EXPECT_EQ(counts("2024-03-15", "2024-03-15").size(), 1u);
    EXPECT_TRUE(counts("2024-03-16", "2024-04-30").empty());
}

TEST_F(Collector, AnEventFromAClockFarOffCountsOnTheDayItArrived) {
    // One event claims the year 1970 and the other lies three days ahead; both land on the day of
    // arrival. In the test above, an event one day old kept its own day.
    ASSERT_EQ(services.post("/analytics/events", batch(idNumber(3), {{"BOT_GAME", 0}, {"BOT_GAME", kNowMs + 3 * kDayMs}})).status,
              200);
    EXPECT_EQ(counts(), (std::map<std::string, std::map<std::string, int>>{{"2024-03-15", {{"BOT_GAME", 2}}}}));
}

TEST_F(Collector, ABadBatchIsRefusedWholeAndKeepsNothing) {
    // Parentheses call the constructor that takes a count and a value, giving 101 copies of one
    // event.
    std::vector<std::pair<std::string, std::int64_t>> tooMany(101, {"BOT_GAME", kNowMs});
    json notWhole = batch(idNumber(4), {{"BOT_GAME", kNowMs}});
    // Replaces the whole number of milliseconds with a fraction, which a time may not be.
    notWhole["events"][0]["at"] = 1.5;
    json badProperty = batch(idNumber(4), {{"BOT_GAME", kNowMs}});
    badProperty["user_properties"] = {{"Sign-Up", "Google"}};
    json longValue = batch(idNumber(4), {{"BOT_GAME", kNowMs}});
    longValue["user_properties"] = {{"sign_up_method", std::string(37, 'x')}};
    // The first event is good and the second has a space in its name; the batch must fail as a
    // whole, with the good event not counted either.
    json oneBadAmongGood = batch(idNumber(4), {{"BOT_GAME", kNowMs}, {"BOT GAME", kNowMs}});
    const std::vector<std::pair<std::string, json>> refused{
        {"short id", batch("abc", {{"BOT_GAME", kNowMs}})},
        {"id not hex", batch(std::string(32, 'g'), {{"BOT_GAME", kNowMs}})},
        {"no events", batch(idNumber(4), {})},
        {"101 events", batch(idNumber(4), tooMany)},
        {"empty name", batch(idNumber(4), {{"", kNowMs}})},
        {"41-letter name", batch(idNumber(4), {{std::string(41, 'A'), kNowMs}})},
        {"time not whole", notWhole},
        {"property name", badProperty},
        {"property value", longValue},
        {"one bad event", oneBadAmongGood},
        {"events not a list", json{{"batch_id", idNumber(4)}, {"events", "BOT_GAME"}}},
    };
    for (const auto& [what, body] : refused) {
        const auto answer = services.post("/analytics/events", body);
        EXPECT_EQ(answer.status, 400) << what;
        EXPECT_EQ(answer.body["code"], 400) << what;
    }
    // Shows that none of the refused batches left anything behind, not even the valid event beside
    // the bad one.
    EXPECT_TRUE(counts().empty());
    EXPECT_EQ(services.post("/analytics/events", batch(std::string(32, 'A'), {{"BOT_GAME", kNowMs}})).status, 200)
        << "either case of hex digits";
}

TEST_F(Collector, TheSummaryIsTheOperatorsAndItsDaysAreChecked) {
    EXPECT_EQ(summary("2024-03-01", "2024-03-31", "wrong-key-0123456789").status, 401);
    EXPECT_EQ(services.call("GET", "/analytics/summary", "", {{"from", "2024-03-01"}, {"to", "2024-03-31"}}).status, 401);
    // In turn: a month of one digit, a day that does not exist, an end before its start, 456 days
    // where 366 are allowed, and a sign that a lenient number parser would let through.
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"2024-3-01", "2024-03-31"}, {"2024-02-30", "2024-03-31"}, {"2024-03-31", "2024-03-01"},
             {"2023-01-01", "2024-03-31"}, {"+024-03-01", "2024-03-31"}}) {
        EXPECT_EQ(summary(from, to).status, 400) << from << " " << to;
    }
    EXPECT_EQ(summary("2024-01-01", "2024-12-31").status, 200) << "a leap year is 366 days";

    ServicesHarness noKey;
    // Without a configured key no caller can hold the right one, so the answer is 403 whatever is
    // presented; a wrong key on a server that has one gives 401.
    const auto answer = noKey.call("GET", "/analytics/summary", "", {{"from", "2024-03-01"}, {"to", "2024-03-31"}}, "",
                                   std::string("Bearer ") + kKey);
    EXPECT_EQ(answer.status, 403);
    EXPECT_EQ(noKey.post("/analytics/events", batch(idNumber(5), {{"BOT_GAME", kNowMs}})).status, 200)
        << "a server without a key still collects";
}

TEST(CollectorBudget, BatchesCountAgainstTheCallersAddress) {
    ServicesSettings settings = withKey();
    settings.perAddress = {1.0, 3.0};
    ServicesHarness services(settings);
    for (int i = 0; i < 3; ++i) {
        // Each batch has its own id, so the refusal that follows is about the address's budget and
        // not about a repeat.
        EXPECT_EQ(services.post("/analytics/events", batch(idNumber(10 + i), {{"BOT_GAME", kNowMs}})).status, 200);
    }
    const auto refused = services.post("/analytics/events", batch(idNumber(20), {{"BOT_GAME", kNowMs}}));
    EXPECT_EQ(refused.status, 429);
    EXPECT_GE(refused.retryAfter, 1);
}

TEST(CollectorFlags, TheSummaryKeyComesFromAFile) {
    engine::testing::ScratchFolder folder;
    const auto file = folder.path() / "key";
    // The line break at the end of the file is not part of the key.
    std::ofstream(file) << kKey << "\n";
    // The words are views, so the path needs a named string that outlives them.
    const std::string path = file.string();
    std::vector<std::string_view> words{"--services", "127.0.0.1:0", "--analytics-key-file", path};
    EXPECT_EQ(splitServicesFlags(words).services->analyticsKey, kKey);
    // Opening the file again empties it first, so the short text is all it holds; a key that short
    // is refused at the start instead of being used.
    std::ofstream(file) << "short\n";
    EXPECT_THROW(splitServicesFlags(words), ServicesUsageError);
    words.back() = "/no/such/file";
    EXPECT_THROW(splitServicesFlags(words), ServicesUsageError);
}

}  // namespace
}  // namespace scopa::services::testing
