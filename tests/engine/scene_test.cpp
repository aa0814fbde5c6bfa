/*
 * Exercises scene loading through a whole Device: scenes are registered with builder functions,
 * requested by name or index, and judged by what the device's world holds after stepping frames. A
 * request alone leaves the world as it was; device.step() applies it, so checks on a scene's new
 * objects come after a step. The fixture's two scenes serve all the tests, and the order they are
 * registered in fixes their build indices.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/device.h"
#include "scratch_folder.h"
#include "support/test_device.h"

namespace engine {
namespace {

class Marker : public Component {};

class SceneTest : public ::testing::Test {
protected:
    SceneTest() {
        device.scenes().add("LauncherScene", [](Device& d) { d.createObject("menu").addComponent<Marker>(); });
        device.scenes().add("TableScene2", [](Device& d) {
            auto& table = d.createObject("table");
            d.createObject("card", &table);
        });
    }

    testing::ScratchFolder folder;
    // Declared after folder because its options use folder.path(). Members are destroyed in
    // reverse, so the device is gone before the folder is deleted.
    Device device{testing::testDeviceOptions(folder.path())};
};

TEST_F(SceneTest, ALoadIsAppliedAtTheStartOfTheNextFrame) {
    ASSERT_TRUE(device.scenes().load("LauncherScene"));
    EXPECT_TRUE(device.scenes().isLoading());
    EXPECT_EQ(device.world().find("menu"), nullptr);
    device.step(0.1);
    EXPECT_FALSE(device.scenes().isLoading());
    EXPECT_EQ(device.scenes().active().name, "LauncherScene");
    EXPECT_EQ(device.scenes().active().buildIndex, 0);
    EXPECT_NE(device.world().find("menu"), nullptr);
}

TEST_F(SceneTest, ChangingSceneKeepsOnlyObjectsMarkedToSurvive) {
    device.scenes().load("LauncherScene");
    device.step(0.1);
    auto& keeper = device.createObject("leaderboard client");
    auto& keeperChild = device.createObject("cache", &keeper);
    device.world().dontDestroyOnLoad(keeperChild);  // marks the whole tree from its root
    // A Ref can still be tested once its object is destroyed, which the check after the next scene
    // change depends on; a plain pointer would dangle.
    Ref<GameObject> menu = device.world().find("menu");

    device.scenes().load("TableScene2");
    device.step(0.1);
    EXPECT_FALSE(menu);
    EXPECT_EQ(device.world().find("leaderboard client"), &keeper);
    EXPECT_EQ(keeper.findChild("cache"), &keeperChild);
    ASSERT_NE(device.world().find("table"), nullptr);
    EXPECT_NE(device.world().find("table")->findChild("card"), nullptr);

    device.scenes().load("TableScene2");  // reloading a scene makes it afresh
    // Taken while the reload is still pending, so this finds the table that is about to be
    // replaced.
    Ref<GameObject> oldTable = device.world().find("table");
    device.step(0.1);
    EXPECT_FALSE(oldTable);
    EXPECT_NE(device.world().find("table"), nullptr);
    // The client and its cache survive and the reload adds one table and one card, making 4.
    // Leftovers from an earlier load would raise the count.
    EXPECT_EQ(device.world().objectCount(), 4u);
}

TEST_F(SceneTest, BackgroundLoadReportsProgressAndCompletesOnALaterFrame) {
    auto progress = device.scenes().loadAsync("TableScene2");
    std::vector<float> seen;
    int frames = 0;
    // The limit of 10 frames ends the test if the load never completes.
    while (!progress->isDone() && frames < 10) {
        device.step(0.1);
        ++frames;
        seen.push_back(progress->progress());
    }
    ASSERT_TRUE(progress->isDone());
    EXPECT_EQ(frames, SceneManager::kAsyncLoadFrames);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_LT(seen.front(), 1.0f);
    EXPECT_EQ(seen.back(), 1.0f);
    EXPECT_EQ(device.scenes().active().name, "TableScene2");
}

TEST_F(SceneTest, UnknownScenesAreRefusedWithALogLine) {
    EXPECT_FALSE(device.scenes().load("Nowhere"));
    EXPECT_FALSE(device.scenes().load(7));
    // A refused load reports itself done at once, so a loop waiting on isDone() still ends.
    EXPECT_TRUE(device.scenes().loadAsync("Nowhere")->isDone());
    EXPECT_TRUE(device.log().contains("unknown scene 'Nowhere'"));
}

TEST_F(SceneTest, ListenersHearEachLoadedScene) {
    std::vector<std::string> loaded;
    device.scenes().addLoadedListener([&](const SceneInfo& scene) { loaded.push_back(scene.name); });
    device.scenes().load("LauncherScene");
    device.step(0.1);
    // Index 1 is TableScene2, the second scene registered.
    device.scenes().load(1);
    device.step(0.1);
    EXPECT_EQ(loaded, (std::vector<std::string>{"LauncherScene", "TableScene2"}));
}

}  // namespace
}  // namespace engine
