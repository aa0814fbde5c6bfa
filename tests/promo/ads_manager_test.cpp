// The ads manager and the ad-free time: one manager for the run, the banner
// and interstitial suppressed while the ad-free time lasts, rewarded videos
// that add an hour each from the deadline or from now, the toasts when a
// video is not there or not watched, and the deadline kept as text.

#include "promo/ads_manager.h"

#include <gtest/gtest.h>

#include "engine/device.h"
#include "engine/scratch_folder.h"
#include "fake_ads.h"
#include "promo/on_enable_disable_banner.h"
#include "rules/constant_variables.h"
#include "scoring/results_hooks.h"
#include "shell/shell_ports.h"
#include "shell/toast_message.h"
#include "support/test_device.h"

namespace scopa::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::system_clock;

// 2024-03-15 12:00:00 UTC.
const Clock::time_point kNoon = Clock::time_point{std::chrono::seconds{1710504000}};

// A device with a fake ads package and a wall clock that moves when a test says so. The package
// records the calls it gets, so tests compare whole call lists, often after clearing what the
// start added.
class AdsManagerTest : public ::testing::Test {
protected:
    AdsManagerTest() {
        AdsPlatform::of(device).package = &ads;
        // The clock reads the member at the time of asking, so passTime takes effect on a running
        // device without setting it again.
        device.facts().setClock([this] { return wallClock; });
        // A toast to read what the manager says.
        toast = &device.createObject("Toast").addComponent<ToastMessage>();
        // A scene with one plain object, for checking that the manager survives a load.
        device.scenes().add("Scena", [](engine::Device& d) { d.createObject("Cosa"); });
    }

    // The step after adding the component lets the manager start. Its first calls to the package
    // are therefore already recorded when this returns.
    AdsManager& startManager() {
        AdsManager& manager = device.createObject("AdsManager").addComponent<AdsManager>();
        device.step(0.02);
        return manager;
    }
    void passTime(std::chrono::seconds seconds) { wallClock += seconds; }
    // Whole seconds, as the deadline is held, so that the two can be compared exactly.
    LocalMoment now() const { return std::chrono::floor<std::chrono::seconds>(wallClock); }

    // The order matters: the device is built from the folder's path and uses the package and the
    // clock. Declared after them, it is also destroyed before them.
    engine::testing::ScratchFolder folder;
    FakeAds ads;
    Clock::time_point wallClock = kNoon;
    engine::Device device{engine::testing::testDeviceOptions(folder.path())};
    // Points to a component of an object the device created; the test does not own it.
    ToastMessage* toast = nullptr;
};

TEST_F(AdsManagerTest, TheFirstManagerInitialisesDeclaresConsentShowsTheBannerAndStaysForTheRun) {
    AdsManager& manager = startManager();
    EXPECT_EQ(ads.calls, (std::vector<std::string>{"Initialize", "SetConsent(true)", "ShowBanner"}));
    EXPECT_EQ(AdsManager::Instance(device), &manager);
    EXPECT_EQ(device.statics<ShellPorts>().banner, &manager);
    EXPECT_TRUE(device.statics<ResultsHooks>().ShowInterstitial);
    EXPECT_FLOAT_EQ(device.statics<ResultsHooks>().delayAttivazione, 0.2f);

    device.scenes().load("Scena");
    device.step(0.02);
    ASSERT_EQ(AdsManager::Instance(device), &manager) << "it survives scene loads";
    // With the list emptied, a call made by the second manager would stand out.
    ads.calls.clear();
    AdsManager& second = startManager();
    EXPECT_EQ(AdsManager::Instance(device), &manager) << "a second manager does not take over";
    EXPECT_TRUE(ads.calls.empty()) << "nor initialise again";
    EXPECT_EQ(device.statics<ShellPorts>().banner, &manager);
    // The second manager going away must not take the banner port with it, which still belongs to
    // the first.
    device.destroy(second.gameObject());
    device.step(0.02);
    EXPECT_EQ(device.statics<ShellPorts>().banner, &manager);
}

TEST_F(AdsManagerTest, WithoutAPackageNothingIsShownAndNothingFails) {
    // Removed before the manager starts, so the start itself is tried without a package too.
    AdsPlatform::of(device).package = nullptr;
    AdsManager& manager = startManager();
    manager.ShowBanner();
    manager.ShowInterstitial();
    manager.WatchVideoReward();
    EXPECT_EQ(toast->toastString, "Video Not Available");
}

// An hour is added to whichever is later, the deadline or now. With 20 minutes left that gives 20
// + 60 = 80; a deadline 60 minutes in the past gives 60 from now, where adding to it would give 0.
TEST_F(AdsManagerTest, AdFreeTimeIsAddedFromTheDeadlineWhileItLastsAndFromNowOnceItHasPassed) {
    AdsManager& manager = startManager();
    const struct {
        const char* name;
        std::chrono::seconds deadlineFromNow;
        std::chrono::seconds expected;
    } cases[] = {
        {"20 minutes left", 20min, 80min},
        {"none left", 0s, 60min},
        {"passed an hour ago", -60min, 60min},
    };
    for (const auto& c : cases) {
        // The deadline is set directly, so a case does not build on the result of the one before.
        manager.DateSkipAds = now() + c.deadlineFromNow;
        manager.AddSkipAdsData();
        EXPECT_EQ(manager.DateSkipAds, now() + c.expected) << c.name;
        // The stored text has to read back as the same moment, straight after the addition.
        EXPECT_EQ(parseBoostTime(device.prefs().getString("SavedBoostTime")), manager.DateSkipAds) << c.name;
    }
}

// The clock stands still throughout. The first video gives one hour and the second extends that to
// two. With the setting changed to 0.5, a third adds 30 minutes: 120 + 30 = 150.
TEST_F(AdsManagerTest, EachWatchedVideoAddsAnHourAndTwoBackToBackGiveTwo) {
    AdsManager& manager = startManager();
    for (int video = 0; video < 2; ++video) {
        manager.WatchVideoReward();
        ads.endVideo(true);
    }
    EXPECT_EQ(manager.DateSkipAds, now() + 2h);
    // Changed after the manager has started, so the amount has to be read when a video is rewarded
    // and not once at the start.
    device.statics<ConstantVariables>().HoursAddToBoost = 0.5f;
    manager.WatchVideoReward();
    ads.endVideo(true);
    EXPECT_EQ(manager.DateSkipAds, now() + 150min);
}

TEST_F(AdsManagerTest, AnEarnedHourOutlivesARunThatEndsWithoutAnOrderlyExit) {
    AdsManager& manager = startManager();
    manager.WatchVideoReward();
    ads.endVideo(true);
    // The first run is never shut down: the next reads only what is on disk.
    passTime(10min);
    FakeAds nextAds;
    // A second device on the same folder while the first still exists, so no closing save of the
    // first can help it.
    engine::Device next{engine::testing::testDeviceOptions(folder.path())};
    AdsPlatform::of(next).package = &nextAds;
    next.facts().setClock([this] { return wallClock; });
    AdsManager& restarted = next.createObject("AdsManager").addComponent<AdsManager>();
    next.step(0.02);
    EXPECT_EQ(restarted.DateSkipAds, manager.DateSkipAds);
    // One hour was earned and ten minutes have passed, which leaves 50 minutes, given here in
    // seconds.
    EXPECT_NEAR(restarted.secondsLeft(), 50.0 * 60.0, 1.0);
    EXPECT_EQ(nextAds.count("ShowBanner"), 0) << "no banner in the hour that was earned";
}

TEST_F(AdsManagerTest, ErasingTheDataEndsTheAdFreeTimeWhenTheLauncherIsBuiltAgain) {
    // As the launcher scene does: a manager of its own, that finds one in charge.
    device.scenes().add("Launcher", [](engine::Device& d) { d.createObject("AdsManager").addComponent<AdsManager>(); });
    AdsManager& manager = startManager();
    manager.WatchVideoReward();
    ads.endVideo(true);
    device.scenes().load("Launcher");
    device.step(0.02);
    ASSERT_TRUE(manager.SkipAds()) << "a return to the launcher keeps the hour";

    // The manager in charge still holds its deadline in memory, so erasing the prefs alone does
    // not show the effect. Building the launcher again is the moment at which the stored value
    // counts.
    device.prefs().deleteAll();
    device.scenes().load("Launcher");
    device.step(0.02);
    // It is still the same manager, so the ad-free time ended in the object that had earned it and
    // not through a replacement.
    ASSERT_EQ(AdsManager::Instance(device), &manager);
    EXPECT_FALSE(manager.SkipAds());
    ads.calls.clear();
    manager.ShowBanner();
    EXPECT_EQ(ads.calls, (std::vector<std::string>{"ShowBanner"}));
}

TEST_F(AdsManagerTest, DuringAdFreeTimeNeitherBannerNorInterstitialShowsWhileRewardedVideosStillDo) {
    AdsManager& manager = startManager();
    manager.AddSkipAdsData();
    ads.calls.clear();
    manager.ShowBanner();
    // The interstitial is tried by both routes, through the results hook and directly, and neither
    // may reach the package.
    device.statics<ResultsHooks>().ShowInterstitial();
    manager.ShowInterstitial();
    manager.HideBanner();
    manager.WatchVideoReward();
    EXPECT_EQ(ads.calls, (std::vector<std::string>{"HideBanner", "ShowRewardedVideo"}));
    // The watched video adds a second hour to the one from the start of the test, which puts the
    // deadline at two hours. The two hours and one second below go just past it.
    ads.endVideo(true);

    // Once the time has passed, the next call shows them again.
    passTime(2h + 1s);
    ads.calls.clear();
    manager.ShowBanner();
    manager.ShowInterstitial();
    EXPECT_EQ(ads.calls, (std::vector<std::string>{"ShowBanner", "ShowInterstitial"}));
}

TEST_F(AdsManagerTest, AnInterstitialThatIsNotReadyIsSkipped) {
    AdsManager& manager = startManager();
    ads.interstitialReady = false;
    // Clears the calls of the start, so that an empty list means the interstitial was not asked
    // for.
    ads.calls.clear();
    manager.ShowInterstitial();
    EXPECT_TRUE(ads.calls.empty());
}

TEST_F(AdsManagerTest, AVideoClosedEarlyAddsNothingAndSaysSo) {
    AdsManager& manager = startManager();
    const LocalMoment before = manager.DateSkipAds;
    manager.WatchVideoReward();
    ads.endVideo(false);
    EXPECT_EQ(manager.DateSkipAds, before);
    EXPECT_FALSE(manager.SkipAds());
    EXPECT_EQ(toast->toastString, "Video not watched");
    // "absent" is the fallback for a missing key. Getting it back shows that neither the start nor
    // the unwatched video stored a deadline.
    EXPECT_EQ(device.prefs().getString("SavedBoostTime", "absent"), "absent");
}

TEST_F(AdsManagerTest, NoVideoReadySaysVideoNotAvailableAndInitialisesThePackageAgain) {
    AdsManager& manager = startManager();
    ads.rewardedReady = false;
    ads.calls.clear();
    manager.WatchVideoReward();
    EXPECT_EQ(toast->toastString, "Video Not Available");
    // The package is initialised again and no video is requested from it.
    EXPECT_EQ(ads.calls, (std::vector<std::string>{"Initialize"}));
    EXPECT_FALSE(manager.SkipAds());
}

TEST_F(AdsManagerTest, TheDeadlineIsReadAgainEachTimeTheManagerIsShown) {
    AdsManager& manager = startManager();
    // A deadline equal to now does not count as ad-free time, as the last check of this test shows
    // for the same value.
    EXPECT_EQ(manager.DateSkipAds, now()) << "nothing stored: now";
    device.prefs().setString("SavedBoostTime", boostTimeText(now() + 30min));
    // Hiding and showing the object makes the manager read the stored text again; writing the pref
    // is not enough.
    manager.gameObject().setActive(false);
    manager.gameObject().setActive(true);
    EXPECT_EQ(manager.DateSkipAds, now() + 30min);
    EXPECT_TRUE(manager.SkipAds());
    // A text that does not read is no ad-free time, with a line in the log.
    device.prefs().setString("SavedBoostTime", "domani");
    manager.gameObject().setActive(false);
    manager.gameObject().setActive(true);
    // The deadline of 30 minutes read before must not linger: an unreadable text puts it back to
    // now.
    EXPECT_EQ(manager.DateSkipAds, now());
    EXPECT_FALSE(manager.SkipAds());
}

TEST_F(AdsManagerTest, ABannerHiderShownWithAManagerHidesTheBanner) {
    engine::GameObject& table = device.createObject("Tavolo");
    // Made inactive before the hider is added, so that the hider is first shown once the manager
    // exists and the start's own calls have been cleared.
    table.setActive(false);
    table.addComponent<OnEnableDisableBanner>();
    startManager();
    ads.calls.clear();
    table.setActive(true);
    EXPECT_EQ(ads.calls, (std::vector<std::string>{"HideBanner"}));
}

}  // namespace
}  // namespace scopa::testing
