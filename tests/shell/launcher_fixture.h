#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/scenes/game_scenes.h"
#include "engine/audio/speaker.h"
#include "engine/device.h"
#include "engine/input/input.h"
#include "engine/scratch_folder.h"
#include "engine/ui/event_system.h"
#include "net/local_room_hub.h"
#include "online/pref_keys.h"
#include "online/scene_names.h"
#include "shell/panel_iniziale.h"
#include "support/test_device.h"

namespace scopa::testing {

// A speaker that writes down the clips it is asked to play.
class RecordingSpeaker : public engine::SoundPlayer {
public:
    void play(std::string_view clip, float) override { played.emplace_back(clip); }
    std::vector<std::string> played;
};

// One device on the launcher scene, on the in-process room service, with
// its interface attached (so that keys reach the frame) and a speaker that
// records; no window. A frame is 1/64 s.
class LauncherTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 64.0;

    LauncherTest() {
        registerGameScenes(device);
        net::attachToHub(device, hub);
        engine::ui::EventSystem::attach(device);
        engine::Speaker::of(device).player = &speaker;
        device.prefs().setString(kNomeFittizioKey, "Marco");
    }

    // Loads the launcher with what the preferences hold now.
    void openLauncher() {
        device.scenes().load(kLauncherScene);
        frames(2);
        ASSERT_NE(schermata(), nullptr);
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) device.step(kFrame);
    }
    void seconds(double s) { frames(static_cast<int>(s / kFrame + 0.5)); }
    void press(engine::Key key) {
        engine::Input::of(device).push(engine::KeyEvent{key});
        frame();
    }
    void frame() { device.step(kFrame); }

    PanelIniziale* schermata() { return PanelIniziale::Instance(device); }
    // The menu pages shown, by index.
    std::vector<int> pagesShown() {
        std::vector<int> shown;
        for (std::size_t i = 0; i < schermata()->PannelliMenu.size(); ++i) {
            if (schermata()->PannelliMenu[i]->activeSelf()) shown.push_back(static_cast<int>(i));
        }
        return shown;
    }
    bool shows(const engine::Ref<engine::GameObject>& panel) { return panel && panel->activeInHierarchy(); }

    engine::testing::ScratchFolder folder;
    net::LocalRoomHub hub{[this] { return static_cast<std::int64_t>(device.time().time * 1000.0); }};
    RecordingSpeaker speaker;
    engine::Device device{engine::testing::testDeviceOptions(folder.path(), "launcher")};
};

}  // namespace scopa::testing
