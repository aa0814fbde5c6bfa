#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/component.h"
#include "engine/picture.h"
#include "promo/ads_package.h"
#include "services/ad_service_client.h"

namespace scopa {

// The ads package of this game: house ads from the ad service of the
// player services in use (docs/services.md), shown by the device's
// AdsScreen. It keeps one interstitial and one rewarded video ready,
// fetched in the background (the picture in memory, the video in the data
// folder's "ads" folder), and fetches the next once one is shown. Whatever
// fails (no network, no services, a refusal) leaves that ad not ready and a
// line in the log; nothing waits for it. Lives on an object of its own that
// survives scene loads, one per device.
class HouseAdsPackage : public engine::Component, public AdsPackage {
public:
    // A rewarded video's impression older than this is fetched anew before
    // it is shown: the service forgets impressions after an hour.
    static constexpr double kRewardedFreshSeconds = 45.0 * 60.0;
    // The preference that keeps this installation's id for the consent.
    static constexpr const char* kInstallIdKey = "AdsInstallId";

    // Makes the package of `device` (once) and sets it in its AdsPlatform.
    static HouseAdsPackage& install(engine::Device& device);

    void Initialize() override;
    void SetConsent(bool personalised) override;
    void ShowBanner() override;
    void HideBanner() override;
    bool IsInterstitialReady() override;
    void ShowInterstitial() override;
    bool IsRewardedVideoReady() override;
    void ShowRewardedVideo(std::function<void(bool watched)> watched) override;

    void OnDestroy() override;

    bool initialized() const { return initialized_; }
    bool bannerShown() const { return bannerShown_; }

private:
    struct Ready {
        services::AdOffer offer;
        engine::Picture picture;  // banners and interstitials
        std::filesystem::path video;  // rewarded videos
        double fetchedAt = 0.0;
    };

    void loadBanner();
    void loadInterstitial();
    void loadRewarded();
    // The offer's picture; none (logged) when it cannot be had.
    void fetchPicture(const services::AdOffer& offer, const char* what, std::function<void(std::optional<Ready>)> done);
    std::string installId();
    void logFailure(const char* what, const services::ServiceError& error);
    AdsScreen* screen() const;

    bool initialized_ = false;
    bool bannerWanted_ = false;
    bool bannerShown_ = false;
    bool bannerLoading_ = false;
    std::optional<Ready> banner_;
    int bannerWidth_ = 0;
    bool interstitialLoading_ = false;
    std::optional<Ready> interstitial_;
    bool rewardedLoading_ = false;
    std::optional<Ready> rewarded_;
    bool showing_ = false;
};

}  // namespace scopa
