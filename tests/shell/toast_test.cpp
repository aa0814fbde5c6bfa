// The toast: fades in over 0.5 s, stays 1 s at full opacity, fades out
// over 0.5 s; a new message replaces the text and starts the timing again.

#include <gtest/gtest.h>

#include "app/scenes/game_scenes.h"
#include "engine/device.h"
#include "engine/scratch_folder.h"
#include "engine/ui/event_system.h"
#include "online/scene_names.h"
#include "shell/toast_message.h"
#include "support/test_device.h"

namespace scopa::testing {
namespace {

// 1/32 s frames keep every sum exact: 16 frames of fading in, 32 of stay.
constexpr double kStep = 1.0 / 32.0;

// A toast on a device of its own, as the scene builds it.
struct ToastOnDevice {
    explicit ToastOnDevice(const std::filesystem::path& folder) : device(engine::testing::testDeviceOptions(folder)) {
        engine::GameObject& object = device.createObject("Toast");
        fader = &object.addComponent<engine::CanvasGroup>();
        fader->alpha = 0.0f;
        text = &object.addComponent<engine::Text>();
        toast = &object.addComponent<ToastMessage>();
        toast->CanvasToastSimulato = fader;
        toast->TestoToastSimulato = text;
        device.step(kStep);
    }

    void frames(int count) { engine::testing::runFrames(device, count, kStep); }

    engine::Device device;
    engine::CanvasGroup* fader = nullptr;
    engine::Text* text = nullptr;
    ToastMessage* toast = nullptr;
};

class Toast : public ::testing::Test {
protected:
    void frames(int count) { on.frames(count); }

    engine::testing::ScratchFolder folder;
    ToastOnDevice on{folder.path()};
    engine::Device& device = on.device;
    engine::CanvasGroup* fader = on.fader;
    engine::Text* text = on.text;
    ToastMessage* toast = on.toast;
};

TEST_F(Toast, FadesInStaysAndFadesOutOnTheDefaultTimes) {
    ToastMessage::Instance(device)->SendSpecificMessage("Video Not Available");
    EXPECT_EQ(text->text, "Video Not Available");
    frames(15);
    EXPECT_LT(fader->alpha, 1.0f);
    frames(1);  // 0.5 s
    EXPECT_EQ(fader->alpha, 1.0f);
    frames(32);  // 1 s at full opacity
    EXPECT_EQ(fader->alpha, 1.0f);
    frames(1);
    EXPECT_LT(fader->alpha, 1.0f);
    frames(14);
    EXPECT_GT(fader->alpha, 0.0f);
    frames(2);  // 0.5 s of fading out
    EXPECT_EQ(fader->alpha, 0.0f);
    EXPECT_TRUE(toast->updatesPaused()) << "a toast at rest holds no frame";
}

TEST_F(Toast, ANewMessageReplacesTheTextAndRestartsTheStay) {
    toast->SendSpecificMessage("Video Not Available");
    frames(16 + 32 + 4);  // a quarter into the fade-out
    ASSERT_EQ(fader->alpha, 0.75f);
    toast->SendSpecificMessage("Video not watched");
    EXPECT_EQ(text->text, "Video not watched");
    frames(4);  // back up at full opacity
    EXPECT_EQ(fader->alpha, 1.0f);
    frames(32);
    EXPECT_EQ(fader->alpha, 1.0f) << "the new message stays 1 s after reaching full opacity";
    frames(1);
    EXPECT_LT(fader->alpha, 1.0f);
}

TEST_F(Toast, SkippedFramesLeaveItWhereRunningThemWould) {
    engine::testing::ScratchFolder otherFolder;
    ToastOnDevice ran(otherFolder.path());
    toast->SendSpecificMessage("uno");
    ran.toast->SendSpecificMessage("uno");
    frames(10);
    device.skipFrames(30, kStep);
    ran.frames(40);
    EXPECT_EQ(fader->alpha, ran.fader->alpha);
    EXPECT_EQ(toast->conta, ran.toast->conta);
}

TEST(ToastInScenes, OnlyADeviceThatDrawsHasOne) {
    engine::testing::ScratchFolder folder;
    for (const bool drawn : {false, true}) {
        engine::Device device{engine::testing::testDeviceOptions(folder.path(), drawn ? "drawn" : "headless")};
        registerGameScenes(device);
        if (drawn) engine::ui::EventSystem::attach(device);
        device.scenes().load(kLauncherScene);
        engine::testing::runFrames(device, 2);
        EXPECT_EQ(ToastMessage::Instance(device) != nullptr, drawn);
    }
}

}  // namespace
}  // namespace scopa::testing
