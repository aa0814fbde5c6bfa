/*
 * Checks the top list from its snapping arithmetic up to rows built from entries served over HTTP,
 * then the score label variants and the month label. The list tests fill the services with six
 * players, log a device in as a seventh, and add a list that reads through that device's session.
 * Rows come from templates registered on the device, so these must be there before the list is
 * created. The remaining tests need no services and build a bare device on a scratch folder.
 */
#include "engine/ui/rect_transform.h"
#include "profile/abstract_leaderboard.h"
#include "profile/leaderboard_manager.h"
#include "profile_fixture.h"

namespace scopa::testing {
namespace {

// Rows lie at 0, 100 and 200. 140 is 40 from row 1 and 60 from row 2, so row 1 wins; 150 is 50
// from both and keeps row 1; 160 is 40 from row 2. One short step must move towards 200 without
// reaching it.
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
    // The statistic is added before the base set-up runs, so that the services it starts already
    // know "Classifica".
    void SetUp() override {
        moreStatistics_.push_back({"Classifica", scopa::services::DeclaredStatistic::Kind::Last, 0, 1'000'000});
        ProfileTest::SetUp();
    }

    // Six players on "Classifica", P0 with 60 points down to P5 with 55.
    void sixPlayersOnClassifica() {
        scopa::services::testing::HttpClient http;
        for (int n = 0; n < 6; ++n) {
            const std::string email = "p" + std::to_string(n) + "@example.org";
            signUp("Player", "X", email);
            const auto token = http.post(base_ + "/social/login", json{{"email", email}, {"password", "password1"}}.dump()).json();
            const auto login = http.post(base_ + "/client/login-with-social",
                                         json{{"title_id", "scopa"}, {"access_token", token["access_token"]}, {"create_account", true}}.dump())
                                   .json();
            const std::string ticket = login["session_ticket"];
            // The "_x" tail gives the list something to cut: "P0_x" has to show as "P0".
            http.post(base_ + "/client/display-name", json{{"display_name", "P" + std::to_string(n) + "_x"}}.dump(), {"X-Session-Ticket: " + ticket});
            // The innermost braces make one object with a name and a value, and the pair around
            // them makes the array that holds it.
            http.post(base_ + "/client/statistics", json{{"statistics", {{{"name", "Classifica"}, {"value", 60 - n}}}}}.dump(),
                      {"X-Session-Ticket: " + ticket});
        }
    }

    // A device with Playfab, logged in at the services: the lists read with
    // a session, and any player's will do.
    engine::Device& loggedInDevice() {
        engine::Device& device = startDevice();
        addPlayfab(device);
        signUp("Me", "Y", "me@example.org");
        auto& social = ::services::SocialClient::of(device);
        social.Init(nullptr, nullptr);
        social.LogInWithReadPermissions({"public_profile"}, nullptr);
        social.submitLogin("me@example.org", "password1");
        // EXPECT and not ASSERT, here and below, because ASSERT returns without a value and this
        // function has to return a device. The token read further down exists once this wait has
        // succeeded.
        EXPECT_TRUE(pump(device, [&] { return social.IsLoggedIn(); }));
        bool loggedIn = false;
        ::services::PlayerServiceClient::of(device).LoginWithSocial(social.CurrentAccessToken()->TokenString, true, false, owner_,
                                                                    [&](const auto&) { loggedIn = true; }, nullptr);
        // The callback writes to a local variable, so the wait also keeps that variable alive
        // until the answer is in.
        EXPECT_TRUE(pump(device, [&] { return loggedIn; }));
        return device;
    }

    engine::Lifetime owner_;
};

TEST_F(TopListTest, TheScrollingListBuildsOneRowPerEntryOfClassificaStackedDownwards) {
    sixPlayersOnClassifica();
    engine::Device& device = loggedInDevice();
    // Four templates for six entries: rows 0 to 3 take one each, and rows 4 and 5 both use the
    // last.
    for (int t = 0; t < 4; ++t) {
        device.templates().add("leaderboard/row" + std::to_string(t), [t](engine::Device& d) -> engine::GameObject& {
            engine::GameObject& row = d.createObject("row" + std::to_string(t));
            row.addComponent<engine::ui::RectTransform>().place({0.5f, 0.5f}, {400, 80});
            for (const char* tag : {"position", "name", "score"}) {
                engine::GameObject& label = d.createObject(tag, &row);
                // The list finds the labels by these names, and the checks below look them up the
                // same way.
                label.setTag(tag);
                label.addComponent<engine::Text>();
            }
            return row;
        });
    }
    // Not of the folder: never a row of this list.
    device.templates().add("RigaClassifica", [](engine::Device& d) -> engine::GameObject& { return d.createObject("altra"); });
    engine::GameObject& content = device.createObject("Content");
    auto& list = content.addComponent<LeaderboardManager>();
    ASSERT_TRUE(pump(device, [&] { return list.leaderboardPopulated; }));
    EXPECT_EQ(list.templates,
              (std::vector<std::string>{"leaderboard/row0", "leaderboard/row1", "leaderboard/row2", "leaderboard/row3"}));
    ASSERT_EQ(list.rows.size(), 6u);
    EXPECT_EQ(list.rows[0]->name(), "row0");
    EXPECT_EQ(list.rows[5]->name(), "row3") << "rows past the fourth reuse the fourth template";
    EXPECT_EQ(list.rows[0]->transform().localPosition(), (engine::Vector3{525, -170, 0}));
    // The second row lies one row height of 80 and a gap of 10 below the first: -170 - 80 - 10 =
    // -260.
    EXPECT_FLOAT_EQ(list.rows[1]->transform().localPosition().y, -170 - 80 - 10);
    // Places count from 1, so the row at index 5 shows "6".
    EXPECT_EQ(list.rows[5]->findChild("position")->getComponent<engine::Text>()->text, "6");
    EXPECT_EQ(list.rows[0]->findChild("name")->getComponent<engine::Text>()->text, "P0") << "names are cut at the underscore";
    EXPECT_EQ(list.rows[0]->findChild("score")->getComponent<engine::Text>()->text, "60");

    // Left between rows, the list snaps to the nearest.
    content.transform().setLocalPosition({40, list.rowPositions[2].y + 10, 0});
    // 200 steps of 0.02 make four seconds, enough for the easing to come within half a unit of the
    // row.
    for (int n = 0; n < 200; ++n) device.step(0.02);
    EXPECT_EQ(list.selectedPanID, 2);
    EXPECT_NEAR(content.transform().localPosition().y, list.rowPositions[2].y, 0.5);
    EXPECT_EQ(content.transform().localPosition().x, 0);
}

TEST_F(TopListTest, WithNoRowTemplatesTheListBuildsNothingAndIsNotMarkedBuilt) {
    sixPlayersOnClassifica();
    engine::Device& device = loggedInDevice();
    auto& list = device.createObject("Content").addComponent<LeaderboardManager>();
    const Playfab& playfab = *Playfab::instance(device);
    // The built mark stays false here and cannot be waited for. The six scores arriving show that
    // the list had its data, and the pause after them gives it time to build rows if it were going
    // to.
    ASSERT_TRUE(pump(device, [&] { return playfab.PlayersScore.size() == 6; }));
    settle(device, 100ms);
    EXPECT_TRUE(list.rows.empty());
    EXPECT_FALSE(list.leaderboardPopulated);
    EXPECT_TRUE(device.log().contains("no row templates in leaderboard/"));
}

// The light variants keep their score label's text while hidden and put it
// back when shown, unless they had nothing to keep; the base's writes leave
// their own labels in place.
template <class Variant>
void keepsAndRestoresItsScoreLabel() {
    engine::testing::ScratchFolder folder;
    engine::Device device(engine::testing::testDeviceOptions(folder.path()));
    engine::GameObject& holder = device.createObject("TopList");
    auto& variant = holder.addComponent<Variant>();
    engine::Text& label = device.createObject("Punteggio").addComponent<engine::Text>();
    variant.txtCurrentScore = &label;
    // One step lets the variant start before it is hidden for the first time.
    device.step(0.02);

    label.text = "250";
    holder.setActive(false);
    label.text = "";
    holder.setActive(true);
    EXPECT_EQ(label.text, "250");

    engine::Text other;
    variant.SetTxtCurrentScore(&other);
    EXPECT_EQ(variant.TxtCurrentScore(), &label);

    // The same round with an empty text at the moment of hiding: "300", written while hidden, must
    // survive being shown.
    label.text = "";
    holder.setActive(false);
    label.text = "300";
    holder.setActive(true);
    EXPECT_EQ(label.text, "300") << "an empty remembered text restores nothing";
}

TEST(TopListVariants, ClassicAndMultiplayerKeepTheirScoreLabelAcrossBeingHidden) {
    keepsAndRestoresItsScoreLabel<ClassicLeaderboard>();
    keepsAndRestoresItsScoreLabel<MultiplayerLeaderboard>();
}

// Besides a day in mid-month, the last day of a year and the first of another are tried, where a
// slip of one day would change both month and year.
TEST(MonthYearLabel, WritesTheLocalMonthAndYear) {
    for (const auto& [date, shown] : {std::pair{engine::LocalDate{2026, 3, 14}, "Marzo 2026"},
                                      std::pair{engine::LocalDate{2025, 12, 31}, "Dicembre 2025"},
                                      std::pair{engine::LocalDate{2027, 1, 1}, "Gennaio 2027"}}) {
        engine::testing::ScratchFolder folder;
        engine::DeviceOptions options = engine::testing::testDeviceOptions(folder.path());
        // The date goes into the options before the device is built, so the result does not depend
        // on the day the test runs.
        options.facts.today = date;
        engine::Device device(options);
        engine::GameObject& object = device.createObject("MonthYearLabel");
        auto& writer = object.addComponent<MonthYearLabel>();
        // The label is attached before the step, because the text is written during it.
        writer.label = &object.addComponent<engine::Text>();
        device.step(0.02);
        EXPECT_EQ(writer.label->text, shown);
    }
}

}  // namespace
}  // namespace scopa::testing
