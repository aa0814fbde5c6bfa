// A headless run skips the frames in which nothing would happen. Every
// component of the game's scenes must say so when it has nothing to do: an
// Update that cannot tell holds every frame, which is right but makes the
// simulator run every frame again. These scenes at rest must hold none.

#include <string>

#include <gtest/gtest.h>

#include "app/scenes/game_scenes.h"
#include "engine/device.h"
#include "engine/idle.h"
#include "engine/scratch_folder.h"
#include "net/local_room_hub.h"
#include "net/room_client.h"
#include "online/scene_names.h"
#include "support/test_device.h"

namespace scopa::testing {
namespace {

constexpr double kStep = 0.05;

class IdleScenes : public ::testing::Test {
protected:
    IdleScenes() {
        registerGameScenes(device);
        net::attachToHub(device, hub);
    }

    // What holds the next frame, or nothing.
    std::string holder() {
        std::string by;
        const double until = device.idleUntil(kStep, &by);
        return until < device.time().time + kStep ? by : std::string();
    }

    engine::testing::ScratchFolder folder;
    std::int64_t nowMs = 0;
    net::LocalRoomHub hub{[this] { return nowMs; }};
    engine::Device device{engine::testing::testDeviceOptions(folder.path())};
};

TEST_F(IdleScenes, TheLauncherAtRestHoldsNoFrame) {
    device.scenes().load(kLauncherScene);
    engine::testing::runFrames(device, 10, kStep);
    EXPECT_EQ(holder(), "");
}

TEST_F(IdleScenes, AnEmptyMatchTableHoldsNoFrame) {
    // Built directly: without a room the scene's manager would leave it.
    buildMatchTableScene(device);
    engine::testing::runFrames(device, 200, kStep);
    EXPECT_EQ(holder(), "");
}

TEST_F(IdleScenes, ANamedHolderIsOneThatCannotTell) {
    struct Polling : engine::Component {
        void Update() override {}
    };
    device.createObject("poller").addComponent<Polling>();
    device.step(kStep);
    EXPECT_NE(holder().find("on 'poller'"), std::string::npos) << holder();
}

}  // namespace
}  // namespace scopa::testing
