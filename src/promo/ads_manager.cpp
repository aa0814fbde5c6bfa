/*
 * Decides when ads may show, by comparing a stored deadline with the device clock, and extends
 * that deadline after a watched video. Start makes the first manager the shared instance and
 * connects it to the ports through which other screens ask for ads; a later one only has that
 * instance read the deadline again. Banner and interstitial requests stop at SkipAds, while
 * rewarded videos do not, so ad-free time can be added to before it runs out.
 */
#include "promo/ads_manager.h"

#include <cmath>

#include "engine/device.h"
#include "promo/ads_package.h"
#include "rules/constant_variables.h"
#include "scoring/results_hooks.h"
#include "shell/toast_message.h"

namespace scopa {

AdsManager* AdsManager::Instance(engine::Device& device) { return device.statics<AdsStatics>().Instance.get(); }

bool AdsManager::inCharge() const { return Instance(device()) == this; }

AdsPackage* AdsManager::package() const { return AdsPlatform::of(device()).package; }

double AdsManager::secondsLeft() const {
    return std::chrono::duration<double>(DateSkipAds - device().facts().now()).count();
}

bool AdsManager::SkipAds() const { return secondsLeft() > 0.0; }

void AdsManager::Start() {
    AdsStatics& statics = device().statics<AdsStatics>();
    if (statics.Instance && statics.Instance.get() != this) {
        // The launcher scene built again (after a match, or after the data
        // reset erased the deadline): the one in charge reads the deadline
        // as it is stored now, before the start screen asks for the banner.
        statics.Instance->LoadSkipAdsData();
        return;
    }
    if (AdsPackage* ads = package()) {
        ads->Initialize();
        ads->SetConsent(true);
    }
    device().world().dontDestroyOnLoad(gameObject());
    statics.Instance = this;
    connectPorts();
    ShowBanner();
}

void AdsManager::OnEnable() {
    LoadSkipAdsData();
    // Until Start has chosen an instance inCharge is false, so the ports are first connected
    // there, and here only when the manager in charge is enabled again.
    if (inCharge()) connectPorts();
}

void AdsManager::OnDisable() {
    if (inCharge()) disconnectPorts();
}

void AdsManager::connectPorts() {
    device().statics<ShellPorts>().banner = this;
    ResultsHooks& hooks = device().statics<ResultsHooks>();
    hooks.delayAttivazione = delayAttivazione;
    // The reference is tested at each call, so a hook left in place does nothing once the manager
    // is gone.
    hooks.ShowInterstitial = [manager = engine::Ref<AdsManager>(this)] {
        if (manager) manager->ShowInterstitial();
    };
}

void AdsManager::disconnectPorts() {
    ShellPorts& ports = device().statics<ShellPorts>();
    // Another banner port may have been set since; only this manager's own entry is cleared.
    if (ports.banner == this) ports.banner = nullptr;
    device().statics<ResultsHooks>().ShowInterstitial = nullptr;
}

void AdsManager::ShowBanner() {
    if (SkipAds()) return;
    if (AdsPackage* ads = package()) ads->ShowBanner();
}

// Not tied to SkipAds: a banner already up can be taken down during ad-free time as well.
void AdsManager::HideBanner() {
    if (AdsPackage* ads = package()) ads->HideBanner();
}

void AdsManager::ShowInterstitial() {
    AdsPackage* ads = package();
    if (SkipAds() || !ads || !ads->IsInterstitialReady()) return;
    ads->ShowInterstitial();
}

void AdsManager::WatchVideoReward() {
    AdsPackage* ads = package();
    if (ads && ads->IsRewardedVideoReady()) {
        ads->ShowRewardedVideo([manager = engine::Ref<AdsManager>(this)](bool watched) {
            if (manager) manager->VideoWatched(watched);
        });
        return;
    }
    toast("Video Not Available");
    if (ads) ads->Initialize();
}

void AdsManager::VideoWatched(bool result) {
    if (result) {
        AddSkipAdsData();
        return;
    }
    device().log().error("rewarded video not watched to the end: no ad-free time added");
    toast("Video not watched");
}

void AdsManager::AddSkipAdsData() {
    const LocalMoment now = std::chrono::floor<std::chrono::seconds>(device().facts().now());
    // Time still left is kept and the reward goes on top. With HoursAddToBoost at 1 and the clock
    // at 14:00, a deadline of 14:20 becomes 15:20, and one already past becomes 15:00.
    const LocalMoment from = DateSkipAds > now ? DateSkipAds : now;
    const float hours = device().statics<ConstantVariables>().HoursAddToBoost;
    DateSkipAds = from + std::chrono::seconds{std::lround(static_cast<double>(hours) * 3600.0)};
    // Written through at once: the hour is earned, and a run that ends
    // without an orderly exit must not take it away.
    engine::Prefs& prefs = device().prefs();
    prefs.setString(kSavedBoostTimeKey, boostTimeText(DateSkipAds));
    prefs.save();
}

void AdsManager::LoadSkipAdsData() {
    const std::string saved = device().prefs().getString(kSavedBoostTimeKey, "");
    const LocalMoment now = std::chrono::floor<std::chrono::seconds>(device().facts().now());
    if (saved.empty()) {
        // The current second, rounded down, is not ahead of the clock just read, so secondsLeft
        // gives zero or less and ads are allowed.
        DateSkipAds = now;
        return;
    }
    if (const std::optional<LocalMoment> read = parseBoostTime(saved)) {
        DateSkipAds = *read;
        return;
    }
    // A stored text that no longer reads is no ad-free time, not a failure.
    device().log().warning("SavedBoostTime '" + saved + "' is not a date and time: no ad-free time");
    DateSkipAds = now;
}

void AdsManager::toast(const char* text) {
    if (ToastMessage* toast = ToastMessage::Instance(device())) toast->SendSpecificMessage(text);
}

}  // namespace scopa
