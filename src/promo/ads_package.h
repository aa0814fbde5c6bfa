#pragma once

#include <filesystem>
#include <functional>

#include "engine/picture.h"

namespace engine {
class Device;
}

namespace scopa {

// The ads package as the ads manager uses it: the operations a mediation
// package offers, whatever shows the ads behind them. Every answer is
// immediate; what needs the network is prepared in the background, and
// while it is not there (no network, no answer) the ad is simply not ready.
class AdsPackage {
public:
    virtual ~AdsPackage() = default;
    virtual void Initialize() = 0;
    // The player's consent to personalised ads.
    virtual void SetConsent(bool personalised) = 0;
    // The banner at the bottom of the screen, in the adaptive size: as wide
    // as the screen allows.
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
    virtual bool IsInterstitialReady() = 0;
    // Covers the game until the player closes it; no callback.
    virtual void ShowInterstitial() = 0;
    virtual bool IsRewardedVideoReady() = 0;
    // `watched` hears true when the video played to its end (and the ad
    // service gave its receipt), false when it was closed early or its
    // completion was refused.
    virtual void ShowRewardedVideo(std::function<void(bool watched)> watched) = 0;
};

// What shows the ads on a device with a screen: the scenes build it (see
// app/scenes/ads_screen.*). Headless devices have none.
class AdsScreen {
public:
    // The width in pixels of the picture a banner may have.
    virtual int bannerWidth() const = 0;
    virtual void showBanner(const engine::Picture& picture) = 0;
    virtual void hideBanner() = 0;
    // A picture over everything, that the player may close after
    // `minSeconds`; `closed` once closed.
    virtual void showInterstitial(const engine::Picture& picture, double minSeconds, std::function<void()> closed) = 0;
    // A video over everything, with a way to close it early; `finished`
    // hears whether it played to its end.
    virtual void showRewardedVideo(const std::filesystem::path& video, std::function<void(bool toTheEnd)> finished) = 0;

protected:
    ~AdsScreen() = default;
};

// Per device (device.statics<AdsPlatform>()): the package the ads manager
// uses, none where the game has no ads, and the screen that shows them.
struct AdsPlatform {
    AdsPackage* package = nullptr;
    AdsScreen* screen = nullptr;

    static AdsPlatform& of(engine::Device& device);
};

}  // namespace scopa
