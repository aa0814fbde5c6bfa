// What one player's client may make the services keep, tried as a hostile
// client would, against a real server on loopback.
#include <gtest/gtest.h>

#include "loopback_server.h"
#include "support/port_holder.h"

namespace scopa::services::testing {
namespace {

using nlohmann::json;

// Both rate settings are emptied before the server starts, so the long runs of posts below are
// answered on what they say and not on how many they are.
class HostileClientTest : public LoopbackServerTest {
protected:
    void SetUp() override {
        ServicesSettings settings;
        settings.perAddress = {};
        settings.perTicket = {};
        start(settings);
    }
    void restartOnAnotherPort() {
        http_.reset();
        const std::string before = base_;
        stop();
        scopa::testing::PortHolder taken(static_cast<std::uint16_t>(std::stoi(before.substr(before.rfind(':') + 1))));
        ServicesSettings settings;
        settings.perAddress = {};
        settings.perTicket = {};
        start(settings);
        http_ = std::make_unique<HttpClient>();
        ASSERT_NE(base_, before);
    }
    HttpReply post(const std::string& path, const json& body, const std::string& ticket) {
        return http_->post(base_ + path, body.dump(), {"X-Session-Ticket: " + ticket});
    }
    HttpReply get(const std::string& path, const std::string& ticket) { return http_->get(base_ + path, {"X-Session-Ticket: " + ticket}); }
    // An answer that is an object without entries gives null, whose size is 0, so a caller's check
    // of the size catches it.
    json board(const std::string& ticket) { return get("/client/leaderboard?statistic=total_score&max=100", ticket).json()["entries"]; }

    std::unique_ptr<HttpClient> http_ = std::make_unique<HttpClient>();
};

json score(const std::string& name, int value) { return {{"name", name}, {"value", value}}; }

TEST_F(HostileClientTest, MadeUpStatisticsAndOneStatisticNamedTwiceInAPostAreRefusedAndKeepNothing) {
    const std::string hostile = signUpAndLogIn(*http_, "hostile@example.org");
    const std::string player = signUpAndLogIn(*http_, "player@example.org");
    struct Case {
        std::string what;
        json statistics;
    };
    // The count constructor makes the first case an array of ten equal entries. The third pairs a
    // valid entry with an unknown one: the post must be refused whole, or its 700 would show up in
    // the checks at the end.
    std::vector<Case> refused{
        {"total_score ten times over", json(10, score("total_score", 20'200))},
        {"total_score twice", {score("total_score", 20'200), score("total_score", 20'200)}},
        {"a made-up name beside a good one", {score("total_score", 700), score("made_up", 1)}},
    };
    // Enough made-up names to have filled every statistic a server kept.
    for (int n = 0; n < 26; ++n) refused.push_back({"made-up name " + std::to_string(n), {score("made_up_" + std::to_string(n), 1)}});
    for (const Case& c : refused) {
        const HttpReply reply = post("/client/statistics", {{"statistics", c.statistics}}, hostile);
        EXPECT_EQ(reply.status, 400) << c.what;
        EXPECT_EQ(reply.json()["code"], 400) << c.what;
    }

    // Nothing of it was kept, and the others' posts go on as before.
    EXPECT_EQ(post("/client/statistics", {{"statistics", {score("total_score", 700)}}}, player).status, 200);
    // One row only, the player's own: had any refused post left a score, the hostile account would
    // have a row as well.
    const json entries = board(player);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]["value"], 700);
    // The list must be there and empty; a missing one would compare as null and fail.
    EXPECT_EQ(get("/client/statistics", hostile).json()["statistics"], json::array());
}

TEST_F(HostileClientTest, AvatarAddressesAreTheServicesOwnWhateverAClientSaysAndOutliveANewPort) {
    const std::string player = signUpAndLogIn(*http_, "player@example.org");
    const std::string other = signUpAndLogIn(*http_, "other@example.org");
    const std::string picturePath = "/social/" + userIdOf(player) + "/picture?type=large";
    // The last two come closest to a good address: the right path on another host, and the
    // services' own host with another player's picture.
    for (const std::string& url : std::vector<std::string>{
             "http://169.254.169.254/latest/meta-data/iam/", "http://127.0.0.1:22/", "<img src=x onerror=alert(1)>",
             "https://cdn.example" + picturePath, base_ + "/social/" + userIdOf(other) + "/picture?type=large"}) {
        EXPECT_EQ(post("/client/avatar-url", {{"url", url}}, player).status, 400) << url;
    }
    ASSERT_EQ(post("/client/avatar-url", {{"url", base_ + picturePath}}, player).status, 200);
    ASSERT_EQ(post("/client/statistics", {{"statistics", {score("total_score", 700)}}}, player).status, 200);
    EXPECT_EQ(board(player)[0]["avatar_url"], base_ + picturePath);

    // Restarted on another port (the old one held by someone else), the row
    // names the picture where the services are now, and it is there.
    restartOnAnotherPort();
    // start() has given base_ its new port by now, while the post above named the old one. The row
    // can match only if the address is made up from where the server is now. The ticket dates from
    // before the restart too, so the session has to outlive it.
    const std::string avatar = board(player)[0]["avatar_url"];
    EXPECT_EQ(avatar, base_ + picturePath);
    const HttpReply picture = http_->get(avatar);
    EXPECT_EQ(picture.status, 200);
    // The hex escape ends at the P, which is no hex digit, so this compares the four bytes that
    // open every PNG file.
    EXPECT_TRUE(picture.body.starts_with("\x89PNG"));
}

}  // namespace
}  // namespace scopa::services::testing
