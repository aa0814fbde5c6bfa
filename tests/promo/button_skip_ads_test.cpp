// The button that offers a rewarded video: invisible for its first 0.1 s,
// then its texts by the system language and the ad-free time left; waking
// the device only when what it shows changes.

#include "promo/button_skip_ads.h"

#include <gtest/gtest.h>

#include "engine/device.h"
#include "engine/idle.h"
#include "engine/scratch_folder.h"
#include "fake_ads.h"
#include "promo/ads_manager.h"
#include "support/test_device.h"

namespace scopa::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::system_clock;

// 1/32 s frames keep the sums exact.
constexpr double kStep = 1.0 / 32.0;

// One language and the two texts expected in it once the button is visible and no ad-free time
// runs: upper for testoSopra, lower for testoSotto.
struct Case {
    engine::SystemLanguage language;
    const char* upper;
    const char* lower;
};

// GoogleTest finds this by argument-dependent lookup and prints a failing parameter by its
// language instead of dumping the bytes of the struct. It has to stay in the namespace of Case to
// be found.
void PrintTo(const Case& c, std::ostream* out) { *out << engine::toString(c.language); }

class SkipAdsButton : public ::testing::TestWithParam<Case> {
protected:
    // The fake package is in place before a test creates a manager. The clock reads wallClock
    // whenever it is asked, so a test moves the date by adding to that member, without a frame
    // passing.
    SkipAdsButton() {
        AdsPlatform::of(device).package = &ads;
        device.facts().setClock([this] { return wallClock; });
    }

    ButtonSkipAds& makeButton() {
        engine::GameObject& object = device.createObject("ButtonSkipAds");
        auto& fader = object.addComponent<engine::CanvasGroup>();
        auto& upper = device.createObject("TestoSopra", &object).addComponent<engine::Text>();
        auto& lower = device.createObject("TestoSotto", &object).addComponent<engine::Text>();
        // The scene sets the fields before the button wakes.
        object.setActive(false);
        ButtonSkipAds& button = object.addComponent<ButtonSkipAds>();
        button.mycanvas = &fader;
        button.testoSopra = &upper;
        button.testoSotto = &lower;
        // The button wakes here, with its three pointers filled in; added to an active object it
        // would wake before they were set.
        object.setActive(true);
        return button;
    }
    AdsManager& makeManager() {
        AdsManager& manager = device.createObject("AdsManager").addComponent<AdsManager>();
        return manager;
    }

    engine::testing::ScratchFolder folder;
    FakeAds ads;
    // A whole second, 2024-03-15 12:00 UTC, so that a fraction in the time left comes from what a
    // test adds.
    Clock::time_point wallClock = Clock::time_point{std::chrono::seconds{1710504000}};
    // Declared last, so destroyed first: it points to ads and its clock reads wallClock. Its
    // options also need folder to exist already.
    engine::Device device{[this] {
        engine::DeviceOptions options = engine::testing::testDeviceOptions(folder.path());
        options.facts.language = GetParam().language;
        return options;
    }()};
};

TEST_P(SkipAdsButton, StaysInvisibleForItsFirstTenthOfASecondThenShowsItsTexts) {
    makeManager();
    ButtonSkipAds& button = makeButton();
    EXPECT_EQ(button.mycanvas->alpha, 0.0f);
    EXPECT_FALSE(button.mycanvas->blocksRaycasts);
    engine::testing::runFrames(device, 3, kStep);  // 3/32 s: still under 0.1 s
    EXPECT_EQ(button.mycanvas->alpha, 0.0f);
    EXPECT_FALSE(button.mycanvas->interactable);
    // Five frames in all make 5/32 s, about 0.156 s, which is past the 0.1 s.
    engine::testing::runFrames(device, 2, kStep);
    EXPECT_EQ(button.mycanvas->alpha, 1.0f);
    EXPECT_TRUE(button.mycanvas->interactable);
    EXPECT_EQ(button.testoSopra->text, GetParam().upper);
    EXPECT_EQ(button.testoSotto->text, GetParam().lower);
}

TEST_P(SkipAdsButton, ShowsTheAdFreeTimeLeftAndAPressAsksForAVideo) {
    AdsManager& manager = makeManager();
    ButtonSkipAds& button = makeButton();
    engine::testing::runFrames(device, 5, kStep);
    button.OnClick();
    // Ending the video runs the callback that the press left in the fake, and that grants one hour
    // from the present wallClock.
    ads.endVideo(true);
    wallClock += 1s;
    device.step(kStep);
    EXPECT_EQ(button.testoSotto->text, "0:59:59");
    // Now 58 min 59.5 s of the hour have gone and 1 min 0.5 s is left: the fraction is cut off,
    // not rounded up.
    wallClock += 58min + 58s + 500ms;
    device.step(kStep);
    EXPECT_EQ(button.testoSotto->text, "0:01:00");
    wallClock += 60s;
    device.step(kStep);
    EXPECT_EQ(button.testoSotto->text, "0:00:00") << "half a second left";
    // The full 3600 s have passed. With exactly nothing left the time counts as over, for the text
    // and for SkipAds alike.
    wallClock += 500ms;
    device.step(kStep);
    EXPECT_EQ(button.testoSotto->text, GetParam().lower) << "the ad-free time is over";
    EXPECT_FALSE(manager.SkipAds());
}

TEST_P(SkipAdsButton, WithoutAManagerItStaysHidden) {
    ButtonSkipAds& button = makeButton();
    // Ten frames are about 0.31 s, well past the hidden period, so the alpha of 0 comes from the
    // missing manager and not from the delay.
    engine::testing::runFrames(device, 10, kStep);
    EXPECT_EQ(button.mycanvas->alpha, 0.0f);
    EXPECT_EQ(device.idleUntil(kStep), engine::kNoWork);
}

TEST_P(SkipAdsButton, WakesTheDeviceOnlyWhenWhatItShowsChanges) {
    AdsManager& manager = makeManager();
    makeButton();
    device.step(kStep);
    EXPECT_NEAR(device.idleUntil(kStep), 0.1, kStep) << "the end of its first tenth of a second";
    engine::testing::runFrames(device, 4, kStep);
    EXPECT_EQ(device.idleUntil(kStep), engine::kNoWork) << "no ad-free time: nothing changes";
    // The wall clock moves on by 250 ms without a frame, so the remaining 0.75 s is added to a
    // device time that has not changed.
    manager.DateSkipAds = std::chrono::floor<std::chrono::seconds>(wallClock) + 10s;
    wallClock += 250ms;
    EXPECT_NEAR(device.idleUntil(kStep), device.time().time + 0.75, 1e-6) << "when 9.75 s left become 9 s";
}

// German stands for a language without texts of its own, which gets the English ones. The last
// argument names each run by its language, and GoogleTest takes just letters, digits and
// underscores there.
INSTANTIATE_TEST_SUITE_P(Languages, SkipAdsButton,
                         ::testing::Values(Case{engine::SystemLanguage::Italian, "Guarda video", "Salta pubblicita 1H"},
                                           Case{engine::SystemLanguage::English, "Watch Video", "Skip Ads 1H"},
                                           Case{engine::SystemLanguage::German, "Watch Video", "Skip Ads 1H"}),
                         [](const auto& param) { return std::string(engine::toString(param.param.language)); });

}  // namespace
}  // namespace scopa::testing
