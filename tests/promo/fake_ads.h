#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "promo/ads_package.h"

namespace scopa::testing {

// An ads package that records what it is asked, with the readiness a test
// sets, and holds the last rewarded video's callback for the test to end.
class FakeAds : public AdsPackage {
public:
    void Initialize() override { calls.push_back("Initialize"); }
    void SetConsent(bool personalised) override { calls.push_back(personalised ? "SetConsent(true)" : "SetConsent(false)"); }
    void ShowBanner() override { calls.push_back("ShowBanner"); }
    void HideBanner() override { calls.push_back("HideBanner"); }
    bool IsInterstitialReady() override { return interstitialReady; }
    void ShowInterstitial() override {
        EXPECT_TRUE(interstitialReady) << "shown while not ready";
        calls.push_back("ShowInterstitial");
    }
    bool IsRewardedVideoReady() override { return rewardedReady; }
    void ShowRewardedVideo(std::function<void(bool)> done) override {
        EXPECT_TRUE(rewardedReady) << "shown while not ready";
        EXPECT_FALSE(watched) << "a second video while one plays";
        calls.push_back("ShowRewardedVideo");
        watched = std::move(done);
    }

    // The video playing ends, watched or not.
    void endVideo(bool toTheEnd) {
        ASSERT_TRUE(watched);
        auto done = std::move(watched);
        watched = nullptr;
        done(toTheEnd);
    }
    int count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }

    std::vector<std::string> calls;
    bool interstitialReady = true;
    bool rewardedReady = true;
    std::function<void(bool)> watched;
};

}  // namespace scopa::testing
