/*
 * Checks how the running total moves between the stored preference TotalScore and the CardsManager
 * static of the same name. LoadScore copies the stored value into the static; AddScore raises both
 * and reports accepted points through the AddPoints hook. Each test has its own scratch folder, so
 * stored values cannot leak from one test to another.
 */
#include "scoring/running_total.h"

#include <gtest/gtest.h>

#include "engine/device.h"
#include "engine/scratch_folder.h"
#include "rules/cards_manager.h"
#include "scoring/results_hooks.h"
#include "support/test_device.h"

namespace scopa {
namespace {

// Each row starts from a stored total of 1000. An expectedTotal of 1000 also means refused, so a
// row whose points count needs a non-zero toAdd to be told apart.
struct AddScoreCase {
    const char* name;
    const char* nomeUtente;  // null: key absent
    const char* nomeFittizio;
    int toAdd;
    int expectedTotal;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// AddScoreCase; without it a failure would print the struct's raw bytes.
void PrintTo(const AddScoreCase& c, std::ostream* out) { *out << c.name; }

class AddScoreRule : public ::testing::TestWithParam<AddScoreCase> {};

// Only a user name ("NomeUtente") lets points count; the room nickname
// ("NomeFittizio") does not, so a player who never logged in gets neither a
// game's points nor the 200 of an opponent who left.
TEST_P(AddScoreRule, CountsOnlyForAPlayerWithAUserName) {
    const AddScoreCase& c = GetParam();
    engine::testing::ScratchFolder folder;
    engine::Device device(engine::testing::testDeviceOptions(folder.path()));
    if (c.nomeUtente) device.prefs().setString("NomeUtente", c.nomeUtente);
    if (c.nomeFittizio) device.prefs().setString("NomeFittizio", c.nomeFittizio);
    device.prefs().setInt("TotalScore", 1000);
    std::vector<int> posted;
    device.statics<ResultsHooks>().AddPoints = [&posted](int points) { posted.push_back(points); };
    LoadScore(device);

    AddScore(device, c.toAdd);

    EXPECT_EQ(CardsManager::statics(device).TotalScore, c.expectedTotal);
    EXPECT_EQ(device.prefs().getInt("TotalScore"), c.expectedTotal);
    // LoggedIn goes from 1000 to 1600 and must post once; NicknameOnly stays at 1000 and must post
    // nothing.
    EXPECT_EQ(posted.size(), c.expectedTotal == 1000 ? 0U : 1U);
}

// The name field becomes part of the test's name, so it must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Names, AddScoreRule,
    ::testing::Values(AddScoreCase{"LoggedIn", "mario", nullptr, 600, 1600},
                      AddScoreCase{"OpponentLeftAward", "mario", "MARIO77", 200, 1200},
                      AddScoreCase{"NicknameOnly", nullptr, "MARIO77", 200, 1000},
                      AddScoreCase{"EmptyUserName", "", "MARIO77", 600, 1000},
                      AddScoreCase{"NoNames", nullptr, nullptr, 600, 1000}),
    [](const auto& entry) { return std::string(entry.param.name); });

TEST(RunningTotal, SurvivesADeviceRestart) {
    engine::testing::ScratchFolder folder;
    {
        engine::Device device(engine::testing::testDeviceOptions(folder.path(), "phone"));
        device.prefs().setString("NomeUtente", "mario");
        LoadScore(device);
        AddScore(device, 600);
    }
    engine::Device restarted(engine::testing::testDeviceOptions(folder.path(), "phone"));
    // The static starts again at 0 on the new device although the folder already holds 600; only
    // LoadScore brings it back.
    EXPECT_EQ(CardsManager::statics(restarted).TotalScore, 0);
    LoadScore(restarted);
    EXPECT_EQ(CardsManager::statics(restarted).TotalScore, 600);
}

// The table that loads the total may not have started yet when the
// opponent-disconnected panel awards its points.
TEST(RunningTotal, AddingBeforeLoadingKeepsTheStoredTotal) {
    engine::testing::ScratchFolder folder;
    engine::Device device(engine::testing::testDeviceOptions(folder.path()));
    device.prefs().setString("NomeUtente", "mario");
    device.prefs().setInt("TotalScore", 3000);

    // LoadScore has not run here. Adding to an unloaded static of 0 would store 200 and wipe out
    // the 3000, so the expected 3200 shows that the stored value is taken into account.
    AddScore(device, 200);

    EXPECT_EQ(device.prefs().getInt("TotalScore"), 3200);
    EXPECT_EQ(CardsManager::statics(device).TotalScore, 3200);
}

TEST(RunningTotal, TheLoaderBesideTheTableStateLoadsItWhenTheTableStarts) {
    engine::testing::ScratchFolder folder;
    engine::Device device(engine::testing::testDeviceOptions(folder.path()));
    device.prefs().setInt("TotalScore", 4500);
    engine::GameObject& table = device.createObject("CardsManager");
    table.addComponent<CardsManager>();
    table.addComponent<RunningTotalLoader>();
    EXPECT_EQ(CardsManager::statics(device).TotalScore, 0);
    // Adding the components loads nothing by itself; the first step starts them, and the total
    // goes from 0 to 4500.
    device.step(0.02);
    EXPECT_EQ(CardsManager::statics(device).TotalScore, 4500);
}

}  // namespace
}  // namespace scopa
