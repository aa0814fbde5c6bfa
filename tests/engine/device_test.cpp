/*
 * Steps devices by hand with chosen time steps and checks what each keeps to itself: statics,
 * preferences, log, objects, random draws and clock. Small components record what they see while a
 * frame runs, and the tests read them afterwards. Templates are covered too, both built through a
 * device and listed by folder.
 */
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/device.h"
#include "scratch_folder.h"
#include "support/test_device.h"

namespace engine {
namespace {

// What the game's code treats as a static field: here one per device.
struct MatchFlags {
    bool IsFakeMatch = false;
    int TurnoNumero = 0;
};

// Remembers which device was current while its frame ran.
class WhoAmI : public Component {
public:
    // Stays null until the first Update, so a frame that never ran cannot pass for a match.
    Device* seen = nullptr;
    void Update() override { seen = Device::current(); }
};

class TwoDevices : public ::testing::Test {
protected:
    testing::ScratchFolder folder;
    // Both devices share one folder and the same seed and differ in name, so any difference
    // between them comes from the name or from what a test does.
    Device master{testing::testDeviceOptions(folder.path(), "master", 7)};
    Device guest{testing::testDeviceOptions(folder.path(), "guest", 7)};
};

TEST_F(TwoDevices, ShareNothing) {
    master.statics<MatchFlags>().IsFakeMatch = true;
    master.statics<MatchFlags>().TurnoNumero = 12;
    EXPECT_FALSE(guest.statics<MatchFlags>().IsFakeMatch);
    EXPECT_EQ(guest.statics<MatchFlags>().TurnoNumero, 0);

    master.prefs().setInt("TotalScore", 500);
    master.prefs().save();
    EXPECT_FALSE(guest.prefs().hasKey("TotalScore"));
    EXPECT_NE(master.files().persistentDataPath(), guest.files().persistentDataPath());

    master.log().info("only on master");
    EXPECT_FALSE(guest.log().contains("only on master"));

    master.createObject("table");
    EXPECT_EQ(guest.world().find("table"), nullptr);

    // Only master is stepped; guest's frame count and time must stay at zero.
    master.step(0.5);
    EXPECT_EQ(guest.time().frameCount, 0u);
    EXPECT_EQ(guest.time().time, 0.0);
}

TEST_F(TwoDevices, SameSeedDrawsTheSameAndDrawsDoNotInterfere) {
    // After one equal draw each, the generators stand at the same point. The extra draw below puts
    // master one ahead, so the next raw values differ.
    const int first = master.random().range(0, 1000000);
    EXPECT_EQ(guest.random().range(0, 1000000), first);
    master.random().range(0, 10);  // a draw on one device moves only its own generator
    EXPECT_NE(master.random().nextU64(), guest.random().nextU64());
}

TEST_F(TwoDevices, CurrentNamesTheDeviceWhoseFrameRuns) {
    auto& onMaster = master.createObject("a").addComponent<WhoAmI>();
    auto& onGuest = guest.createObject("a").addComponent<WhoAmI>();
    master.step(0.1);
    guest.step(0.1);
    EXPECT_EQ(onMaster.seen, &master);
    EXPECT_EQ(onGuest.seen, &guest);
    // The current device is set only for the length of a step; outside it there is none.
    EXPECT_EQ(Device::current(), nullptr);
}

TEST(DeviceTime, CountsFramesAndSumsSteps) {
    testing::ScratchFolder folder;
    Device device(testing::testDeviceOptions(folder.path()));
    // Steps of 0.25 are exact in binary, so four of them sum to 1.0 without rounding.
    VirtualClock clock(0.25);
    for (int i = 0; i < 4; ++i) device.step(clock.next());
    EXPECT_EQ(device.time().frameCount, 4u);
    EXPECT_DOUBLE_EQ(device.time().time, 1.0);
    EXPECT_DOUBLE_EQ(device.time().deltaTime, 0.25);
}

TEST(DeviceTime, RealClockCapsALongStall) {
    // The 80 ms sleep exceeds the 50 ms cap, so next() must return the cap itself and not the
    // measured time.
    RealClock clock(0.05);
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    EXPECT_DOUBLE_EQ(clock.next(), 0.05);
}

class FixedCounter : public Component {
public:
    int fixedSteps = 0;
    void FixedUpdate() override { ++fixedSteps; }
};

TEST(DeviceTime, FixedUpdatesFollowTheFixedStep) {
    testing::ScratchFolder folder;
    Device device(testing::testDeviceOptions(folder.path()));
    auto& counter = device.createObject("physics").addComponent<FixedCounter>();
    device.step(0.01);  // Start runs; half a fixed step accumulates
    device.step(0.01);
    // Brings the total to 0.07 s; the 0.01 s left after three fixed steps is too short for a
    // fourth.
    device.step(0.05);
    EXPECT_EQ(counter.fixedSteps, 3);  // 0.07 s holds three steps of 0.02
}

TEST(DeviceTemplates, InstantiateBuildsAFreshTreeEachTime) {
    testing::ScratchFolder folder;
    Device device(testing::testDeviceOptions(folder.path()));
    // The builder receives the device it must build in and returns the root; the timer hangs below
    // that root, which is how findChild() reaches it later.
    device.templates().add("CustomScripts", [](Device& d) -> GameObject& {
        auto& root = d.createObject("CustomScripts");
        d.createObject("timer", &root);
        return root;
    });
    GameObject* first = device.instantiate("CustomScripts");
    GameObject* second = device.instantiate("CustomScripts");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_NE(second->findChild("timer"), nullptr);
    // An unknown name gives null and a log line, so callers must check the result.
    EXPECT_EQ(device.instantiate("Missing"), nullptr);
    EXPECT_TRUE(device.log().contains("no template named 'Missing'"));
}

TEST(DeviceTemplates, AFolderListsItsOwnTemplatesInTheOrderOfTheirNames) {
    Templates templates;
    const auto build = [](Device& d) -> GameObject& { return d.createObject("row"); };
    // The names are added out of order to show the sorting. "leaderboardX" shares the word but not
    // the slash, so the prefix "leaderboard/" leaves it out.
    for (const char* name : {"leaderboard/row2", "leaderboard/row0", "leaderboardX", "RigaClassifica", "leaderboard/row1"}) {
        templates.add(name, build);
    }
    EXPECT_EQ(templates.inFolder("leaderboard/"),
              (std::vector<std::string>{"leaderboard/row0", "leaderboard/row1", "leaderboard/row2"}));
    EXPECT_TRUE(templates.inFolder("decks/").empty());
}

}  // namespace
}  // namespace engine
