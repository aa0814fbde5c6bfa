#include "engine/ui/rect_transform.h"
#include "profile/abstract_leaderboard.h"
#include "profile/leaderboard_manager.h"
#include "profile_fixture.h"

namespace scopa::testing {
namespace {

TEST(TopListSnap, TheNearestRowWinsTheLowerOnATieAndTheContentEasesTowardsIt) {
    const std::vector<engine::Vector2> rows{{0, 0}, {0, 100}, {0, 200}};
    EXPECT_EQ(snapTowardsNearest(rows, 140, 8, 0.02f).row, 1);
    EXPECT_EQ(snapTowardsNearest(rows, 150, 8, 0.02f).row, 1) << "a tie goes to the lower index";
    const Snap step = snapTowardsNearest(rows, 160, 8, 0.02f);
    EXPECT_EQ(step.row, 2);
    EXPECT_GT(step.contentY, 160);
    EXPECT_LT(step.contentY, 200);
    EXPECT_FLOAT_EQ(snapTowardsNearest(rows, 160, 8, 1.0f).contentY, 200) << "a whole step lands on the row";
}

// "Classifica" is written by nothing in the game: these services declare
// it, as those of a title that fills it would.
class TopListTest : public ProfileTest {
protected:
    void SetUp() override {
        moreStatistics_.push_back({"Classifica", scopa::services::DeclaredStatistic::Kind::Last, 0, 1'000'000});
        ProfileTest::SetUp();
    }
};

TEST_F(TopListTest, TheScrollingListBuildsOneRowPerEntryOfClassificaStackedDownwards) {
    scopa::services::testing::HttpClient http;
    for (int n = 0; n < 6; ++n) {
        const std::string email = "p" + std::to_string(n) + "@example.org";
        signUp("Player", "X", email);
        const auto token = http.post(base_ + "/social/login", json{{"email", email}, {"password", "password1"}}.dump()).json();
        const auto login = http.post(base_ + "/client/login-with-social",
                                     json{{"title_id", "scopa"}, {"access_token", token["access_token"]}, {"create_account", true}}.dump())
                               .json();
        const std::string ticket = login["session_ticket"];
        http.post(base_ + "/client/display-name", json{{"display_name", "P" + std::to_string(n) + "_x"}}.dump(), {"X-Session-Ticket: " + ticket});
        http.post(base_ + "/client/statistics", json{{"statistics", {{{"name", "Classifica"}, {"value", 60 - n}}}}}.dump(),
                  {"X-Session-Ticket: " + ticket});
    }
    engine::Device& device = startDevice();
    addPlayfab(device);
    bool loggedIn = false;
    // The list reads with a session; any player's will do.
    signUp("Me", "Y", "me@example.org");
    auto& social = ::services::SocialClient::of(device);
    social.Init(nullptr, nullptr);
    social.LogInWithReadPermissions({"public_profile"}, nullptr);
    social.submitLogin("me@example.org", "password1");
    ASSERT_TRUE(pump(device, [&] { return social.IsLoggedIn(); }));
    engine::Lifetime owner;
    ::services::PlayerServiceClient::of(device).LoginWithSocial(social.CurrentAccessToken()->TokenString, true, false, owner,
                                                                [&](const auto&) { loggedIn = true; }, nullptr);
    ASSERT_TRUE(pump(device, [&] { return loggedIn; }));

    for (int t = 0; t < 4; ++t) {
        device.templates().add("leaderboard/row" + std::to_string(t), [t](engine::Device& d) -> engine::GameObject& {
            engine::GameObject& row = d.createObject("row" + std::to_string(t));
            row.addComponent<engine::ui::RectTransform>().place({0.5f, 0.5f}, {400, 80});
            for (const char* tag : {"position", "name", "score"}) {
                engine::GameObject& label = d.createObject(tag, &row);
                label.setTag(tag);
                label.addComponent<engine::Text>();
            }
            return row;
        });
    }
    engine::GameObject& content = device.createObject("Content");
    auto& list = content.addComponent<LeaderboardManager>();
    list.templates = {"leaderboard/row0", "leaderboard/row1", "leaderboard/row2", "leaderboard/row3"};
    ASSERT_TRUE(pump(device, [&] { return list.leaderboardPopulated; }));
    ASSERT_EQ(list.rows.size(), 6u);
    EXPECT_EQ(list.rows[0]->name(), "row0");
    EXPECT_EQ(list.rows[5]->name(), "row3") << "rows past the fourth reuse the fourth template";
    EXPECT_EQ(list.rows[0]->transform().localPosition(), (engine::Vector3{525, -170, 0}));
    EXPECT_FLOAT_EQ(list.rows[1]->transform().localPosition().y, -170 - 80 - 10);
    EXPECT_EQ(list.rows[5]->findChild("position")->getComponent<engine::Text>()->text, "6");
    EXPECT_EQ(list.rows[0]->findChild("name")->getComponent<engine::Text>()->text, "P0") << "names are cut at the underscore";
    EXPECT_EQ(list.rows[0]->findChild("score")->getComponent<engine::Text>()->text, "60");

    // Left between rows, the list snaps to the nearest.
    content.transform().setLocalPosition({40, list.rowPositions[2].y + 10, 0});
    for (int n = 0; n < 200; ++n) device.step(0.02);
    EXPECT_EQ(list.selectedPanID, 2);
    EXPECT_NEAR(content.transform().localPosition().y, list.rowPositions[2].y, 0.5);
    EXPECT_EQ(content.transform().localPosition().x, 0);
}

}  // namespace
}  // namespace scopa::testing
