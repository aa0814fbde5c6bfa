// The game's ads package against a real services server on loopback: the
// interstitial and the rewarded video made ready in the background, the
// adaptive banner, a rewarded video that counts only with the service's
// receipt, and a missing service that leaves everything not ready.

#include "promo/house_ads_package.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "engine/device.h"
#include "engine/scratch_folder.h"
#include "engine/web_client.h"
#include "services/services_config.h"
#include "services_server.h"
#include "support/test_device.h"

namespace scopa::testing {
namespace {

using namespace std::chrono_literals;

// What a screen would show, recorded.
class RecordingScreen : public AdsScreen {
public:
    int bannerWidth() const override { return width; }
    void showBanner(const engine::Picture& picture) override { banners.push_back(picture); }
    void hideBanner() override { ++hidden; }
    // Keeps the callback without calling it, so the interstitial counts as open until the test
    // calls closeInterstitial.
    void showInterstitial(const engine::Picture& picture, double minSeconds, std::function<void()> closed) override {
        interstitial = picture;
        interstitialWait = minSeconds;
        closeInterstitial = std::move(closed);
    }
    // The video counts as playing until the test calls endVideo, with true for watched to the end
    // and false for closed early.
    void showRewardedVideo(const std::filesystem::path& file, std::function<void(bool)> finished) override {
        video = file;
        endVideo = std::move(finished);
    }

    int width = 1280;
    std::vector<engine::Picture> banners;
    int hidden = 0;
    // Empty until an interstitial is shown, which lets a test tell that none was.
    std::optional<engine::Picture> interstitial;
    double interstitialWait = 0.0;
    std::function<void()> closeInterstitial;
    std::filesystem::path video;
    std::function<void(bool)> endVideo;
};

class HouseAds : public ::testing::Test {
protected:
    // Port 0 lets the system choose a free port, so the address is known after start() and is
    // given to the device then. A test calls this before the package first asks for an ad.
    void startServer() {
        services::ServicesSettings settings;
        settings.host = "127.0.0.1";
        settings.port = 0;
        settings.dataDir = folder.path() / "services";
        settings.passwordCost = services::PasswordCost::Minimum;
        // The server takes its time from serverMs, which stands still until a test adds to it.
        settings.clockMs = [this] { return serverMs.load(); };
        server = std::make_unique<services::ServicesServer>(settings, serverLog);
        server->start();
        ::services::servicesConfig(device).baseUrl = server->baseUrl();
    }
    // The recording screen is set before the package is installed, so that what the package shows
    // ends up in the members of screen.
    HouseAdsPackage& installPackage() {
        AdsPlatform::of(device).screen = &screen;
        return HouseAdsPackage::install(device);
    }
    // Frames until `done`, bounded in real time: the server answers on its
    // own threads.
    template <class Predicate>
    bool stepUntil(Predicate done) {
        // A timeout returns false rather than failing here, so the caller's own check reports it
        // with its line and case name. A condition that already holds costs no frame.
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            device.step(0.02);
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    engine::testing::ScratchFolder folder;
    engine::Log serverLog{"services"};
    // Atomic because the server reads it from its own threads while the test adds to it.
    std::atomic<std::int64_t> serverMs{1'710'504'000'000};
    std::unique_ptr<services::ServicesServer> server;
    RecordingScreen screen;
    // Declared last, so destroyed before the screen it points to and before the server it may
    // still be asking.
    engine::Device device{engine::testing::testDeviceOptions(folder.path())};
};

TEST_F(HouseAds, AnInterstitialIsMadeReadyInTheBackgroundAndTheNextAfterItIsShown) {
    startServer();
    HouseAdsPackage& ads = installPackage();
    EXPECT_FALSE(ads.IsInterstitialReady());
    ads.Initialize();
    ASSERT_TRUE(stepUntil([&] { return ads.IsInterstitialReady() && ads.IsRewardedVideoReady(); }));
    ads.ShowInterstitial();
    ASSERT_TRUE(screen.interstitial);
    EXPECT_EQ(screen.interstitial->rect.width, 1280);
    EXPECT_EQ(screen.interstitialWait, 3.0);
    EXPECT_FALSE(ads.IsInterstitialReady()) << "one at a time";
    // Readiness stays false while the interstitial is open; after the close the package fetches
    // another without a second Initialize.
    screen.closeInterstitial();
    EXPECT_TRUE(stepUntil([&] { return ads.IsInterstitialReady(); })) << "the next one comes";
}

TEST_F(HouseAds, TheBannerIsTheWidestThatFitsAndShowsOnlyWhileWanted) {
    startServer();
    HouseAdsPackage& ads = installPackage();
    ads.ShowBanner();
    ASSERT_TRUE(stepUntil([&] { return !screen.banners.empty(); }));
    // A width of 1280 gets the banner of 970 by 90; the width of 500 further down gets the one of
    // 468.
    EXPECT_EQ(screen.banners.back().rect.width, 970);
    EXPECT_EQ(screen.banners.back().rect.height, 90);
    ads.HideBanner();
    EXPECT_EQ(screen.hidden, 1);

    // A narrower screen asks again; hidden before the answer, it stays hidden.
    screen.width = 500;
    // Cleared so that an entry can come just from the requests that follow.
    screen.banners.clear();
    ads.ShowBanner();
    ads.HideBanner();
    // The first frames let a request leave, the pause gives the server time to answer, and the
    // later frames would deliver that answer. The list thus stays empty because the banner is no
    // longer wanted, not because the answer is late.
    engine::testing::runFrames(device, 20, 0.02);
    std::this_thread::sleep_for(200ms);
    engine::testing::runFrames(device, 20, 0.02);
    EXPECT_TRUE(screen.banners.empty());
    ads.ShowBanner();
    ASSERT_TRUE(stepUntil([&] { return !screen.banners.empty(); }));
    EXPECT_EQ(screen.banners.back().rect.width, 468);
}

TEST_F(HouseAds, ARewardedVideoCountsOnlyWithTheServicesReceipt) {
    startServer();
    HouseAdsPackage& ads = installPackage();
    ads.Initialize();
    const struct {
        const char* name;
        bool toTheEnd;
        std::chrono::milliseconds serverTimeGoesBy;
        bool watched;
    } cases[] = {
        {"closed early", false, 10s, false},
        {"to the end", true, 10s, true},
        // The service counts the video's length from when it handed it out.
        {"to the end before it could have", true, 0ms, false},
    };
    // The cases share one package and run in order, so they also show that a new video becomes
    // ready after the one before, however that one ended.
    for (const auto& c : cases) {
        ASSERT_TRUE(stepUntil([&] { return ads.IsRewardedVideoReady(); })) << c.name;
        std::optional<bool> watched;
        ads.ShowRewardedVideo([&](bool result) { watched = result; });
        ASSERT_TRUE(screen.endVideo) << c.name;
        EXPECT_TRUE(std::filesystem::exists(screen.video)) << c.name;
        // The server's clock moves 10 s in the first two cases and not at all in the third, which
        // is why the third fails although the screen reports the video as seen to the end.
        serverMs += c.serverTimeGoesBy.count();
        // endVideo is emptied before the call, so the check in the next round cannot be met by the
        // old callback.
        std::exchange(screen.endVideo, nullptr)(c.toTheEnd);
        // The result can depend on the server's answer, so frames run until the callback comes. It
        // writes to watched by reference, so watched has to outlive this wait.
        ASSERT_TRUE(stepUntil([&] { return watched.has_value(); })) << c.name;
        EXPECT_EQ(*watched, c.watched) << c.name;
    }
}

TEST_F(HouseAds, WithoutServicesNothingIsReadyAndNothingWaits) {
    HouseAdsPackage& ads = installPackage();
    ::services::servicesConfig(device).baseUrl = "http://127.0.0.1:1";
    // No server was started: the requests go to a loopback port with no services behind it.
    ads.Initialize();
    ads.SetConsent(true);
    ads.ShowBanner();
    engine::testing::runFrames(device, 30, 0.02);
    // A request left hanging after the 30 frames would be counted here.
    EXPECT_EQ(engine::webClient(device).activeCount(), 0u);
    EXPECT_FALSE(ads.IsInterstitialReady());
    EXPECT_FALSE(ads.IsRewardedVideoReady());
    std::optional<bool> watched;
    // With nothing ready, the callback comes with false before ShowRewardedVideo returns: no frame
    // runs before the check, so a caller is not left waiting for a result.
    ads.ShowRewardedVideo([&](bool result) { watched = result; });
    EXPECT_EQ(watched, false);
    ads.ShowInterstitial();
    EXPECT_FALSE(screen.interstitial);
    EXPECT_TRUE(screen.banners.empty());
}

}  // namespace
}  // namespace scopa::testing
