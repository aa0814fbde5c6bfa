// The screen of the ads on a device that draws: the banner it asks for is as
// wide as the window shows the canvas, so that it fits a tall window whole
// and a wide one takes a wider banner.

#include "app/scenes/ads_screen.h"

#include <gtest/gtest.h>

#include "engine/device.h"
#include "engine/scratch_folder.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "promo/ads_package.h"
#include "support/test_device.h"

namespace scopa::testing {
namespace {

TEST(AdsScreen, TheBannerAskedForIsAsWideAsTheWindowShowsTheCanvas) {
    engine::testing::ScratchFolder folder;
    engine::Device device{engine::testing::testDeviceOptions(folder.path())};
    engine::ui::EventSystem::attach(device);
    installAds(device);
    AdsScreen* screen = AdsPlatform::of(device).screen;
    ASSERT_NE(screen, nullptr);
    const struct {
        const char* name;
        engine::Vector2 window;
        int width;
    } cases[] = {
        {"the reference window", {1280, 720}, 1280},
        {"twice its size", {2560, 1440}, 1280},
        // Scaled by the geometric mean of 400/1280 and 720/720.
        {"a tall window", {400, 720}, 715},
        {"a wide window", {2560, 720}, 1810},
        {"no window size yet", {0, 0}, 1280},
    };
    for (const auto& c : cases) {
        engine::ui::EventSystem::of(device).setScreenSize(c.window);
        EXPECT_NEAR(screen->bannerWidth(), c.width, 1) << c.name;
    }
}

TEST(AdsScreen, ARewardedVideoFitsATallWindowWholeAndKeepsItsSizeInAWideOne) {
    engine::testing::ScratchFolder folder;
    engine::Device device{engine::testing::testDeviceOptions(folder.path())};
    engine::ui::EventSystem::attach(device);
    installAds(device);
    const struct {
        const char* name;
        engine::Vector2 window;
        engine::Vector2 video;
    } cases[] = {
        {"a tall window", {400, 720}, {715.5f, 402.5f}},
        {"the reference window", {1280, 720}, {1280, 720}},
        {"a wide window", {2560, 720}, {1280, 720}},
    };
    for (const auto& c : cases) {
        engine::ui::EventSystem::of(device).setScreenSize(c.window);
        AdsPlatform::of(device).screen->showRewardedVideo(folder.path() / "none.mp4", [](bool) {});
        engine::GameObject* shown = device.world().find("RewardedVideo");
        ASSERT_NE(shown, nullptr) << c.name;
        const engine::Vector2 size = shown->findChild("Video")->getComponent<engine::ui::RectTransform>()->size();
        EXPECT_NEAR(size.x, c.video.x, 1.0f) << c.name;
        EXPECT_NEAR(size.y, c.video.y, 1.0f) << c.name;
        device.destroy(*shown);
        device.step(0.02);
    }
}

}  // namespace
}  // namespace scopa::testing
