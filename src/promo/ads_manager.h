#pragma once

#include "engine/component.h"
#include "engine/ref.h"
#include "promo/boost_time.h"
#include "shell/shell_ports.h"

namespace engine {
class Device;
}

namespace scopa {

class AdsManager;
class AdsPackage;

struct AdsStatics {
    engine::Ref<AdsManager> Instance;
};

// Owns the ads package and the ad-free time. The first manager started on a
// device is in charge for the whole run and survives scene loads; a later
// one (the launcher scene built again) takes nothing over and initialises
// nothing. The one in charge is the start screen's banner port and fills the
// interstitial hook of the results panel and the table.
class AdsManager : public engine::Component, public BannerPort {
public:
    // Seconds a panel opened together with an interstitial waits before it
    // shows its content.
    static constexpr float delayAttivazione = 0.2f;
    // The preference that keeps the end of the ad-free time.
    static constexpr const char* kSavedBoostTimeKey = "SavedBoostTime";

    // The end of the ad-free time; ads are suppressed while it lies ahead.
    LocalMoment DateSkipAds{};

    static AdsManager* Instance(engine::Device& device);

    bool SkipAds() const;
    void ShowBanner() override;
    void HideBanner() override;
    void ShowInterstitial();
    void WatchVideoReward();
    void VideoWatched(bool result);
    void AddSkipAdsData();
    void LoadSkipAdsData();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    // Seconds of ad-free time left, by the device's wall clock: negative
    // once it has passed.
    double secondsLeft() const;

private:
    bool inCharge() const;
    AdsPackage* package() const;
    void connectPorts();
    void disconnectPorts();
    void toast(const char* text);
};

}  // namespace scopa
