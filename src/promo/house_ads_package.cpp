/*
 * Fetches ads from the ad service ahead of time and hands them to the device's AdsScreen when the
 * game asks. Interstitials and rewarded videos go round a loop: load, hold one ready, give it up
 * to the screen, and load the next once the view closes. The banner is fetched on demand and kept
 * for the width it was made for. Each kind has a loading flag that allows one request at a time
 * and must be cleared on every outcome, or that kind would not load again. showing_ keeps the
 * full-screen ads from covering one another.
 */
#include "promo/house_ads_package.h"

#include <random>

#include "engine/atomic_file.h"
#include "engine/device.h"
#include "engine/web_client.h"

namespace scopa {
namespace {

// 32 lower-case hexadecimal digits, as the ad service takes installation
// ids. From the system's generator, not the device's seeded one: two runs
// with one seed must not be one installation.
std::string newInstallId() {
    std::random_device system;
    std::string id;
    for (int i = 0; i < 32; ++i) id += "0123456789abcdef"[system() % 16];
    return id;
}

bool isInstallId(const std::string& text) {
    return text.size() == 32 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

}  // namespace

AdsPlatform& AdsPlatform::of(engine::Device& device) { return device.statics<AdsPlatform>(); }

// Calling this again returns the package already there. Its object is kept across scene loads,
// since the ready ads and the platform's pointer depend on it.
HouseAdsPackage& HouseAdsPackage::install(engine::Device& device) {
    AdsPlatform& platform = AdsPlatform::of(device);
    if (auto* existing = dynamic_cast<HouseAdsPackage*>(platform.package)) return *existing;
    engine::GameObject& object = device.createObject("AdsPackage");
    device.world().dontDestroyOnLoad(object);
    HouseAdsPackage& package = object.addComponent<HouseAdsPackage>();
    platform.package = &package;
    return package;
}

void HouseAdsPackage::OnDestroy() {
    AdsPlatform& platform = AdsPlatform::of(device());
    // Cleared so that the platform does not keep a pointer to a destroyed component; a different
    // package set since stays in place.
    if (platform.package == this) platform.package = nullptr;
}

AdsScreen* HouseAdsPackage::screen() const { return AdsPlatform::of(device()).screen; }

void HouseAdsPackage::logFailure(const char* what, const services::ServiceError& error) {
    device().log().warning(std::string("ads: no ") + what + " (" +
                           (error.status != 0 ? "status " + std::to_string(error.status) + ": " : std::string()) + error.message +
                           ")");
}

// May be called repeatedly: an ad that is ready is kept and a load under way is not doubled, so a
// later call fetches just what is lacking, for instance after a failed load.
void HouseAdsPackage::Initialize() {
    initialized_ = true;
    if (!interstitial_) loadInterstitial();
    if (!rewarded_) loadRewarded();
}

std::string HouseAdsPackage::installId() {
    engine::Prefs& prefs = device().prefs();
    std::string id = prefs.getString(kInstallIdKey);
    // A missing or malformed id is replaced and stored, so later calls return the same new one.
    if (!isInstallId(id)) {
        id = newInstallId();
        prefs.setString(kInstallIdKey, id);
    }
    return id;
}

void HouseAdsPackage::SetConsent(bool personalised) {
    services::AdServiceClient::of(device()).declareConsent(
        installId(), personalised, lifetime(), [] {},
        [this](const services::ServiceError& error) { logFailure("stored consent", error); });
}

void HouseAdsPackage::ShowBanner() {
    // Recorded before the screen is looked at, so a banner that arrives later can tell whether it
    // is still asked for.
    bannerWanted_ = true;
    AdsScreen* shown = screen();
    if (!shown) return;
    // A picture fits one width; once the screen reports another, a new banner is requested instead
    // of showing this one.
    if (banner_ && bannerWidth_ == shown->bannerWidth()) {
        shown->showBanner(banner_->picture);
        bannerShown_ = true;
        return;
    }
    loadBanner();
}

void HouseAdsPackage::HideBanner() {
    bannerWanted_ = false;
    if (!bannerShown_) return;
    if (AdsScreen* shown = screen()) shown->hideBanner();
    bannerShown_ = false;
}

void HouseAdsPackage::loadBanner() {
    if (bannerLoading_ || !screen()) return;
    bannerLoading_ = true;
    // The width is fixed at the request, not read on arrival. If the screen changes meanwhile,
    // ShowBanner sees the mismatch and loads again.
    const int width = screen()->bannerWidth();
    services::AdServiceClient::of(device()).requestBanner(
        width, lifetime(),
        [this, width](const services::AdOffer& offer) {
            fetchPicture(offer, "banner", [this, width](std::optional<Ready> ready) {
                bannerLoading_ = false;
                // On failure an earlier banner and its width stay as they were.
                if (!ready) return;
                banner_ = std::move(ready);
                bannerWidth_ = width;
                // Shown only if still wanted: the page may have changed meanwhile.
                if (bannerWanted_) ShowBanner();
            });
        },
        [this](const services::ServiceError& error) {
            bannerLoading_ = false;
            logFailure("banner", error);
        });
}

// Calls done with the offer and its picture, or with nothing after logging the failure, so the
// caller can clear its loading flag in one place.
void HouseAdsPackage::fetchPicture(const services::AdOffer& offer, const char* what, std::function<void(std::optional<Ready>)> done) {
    // The size limit is 8 shifted left by 20, which is 8388608 bytes (8 MiB).
    engine::WebRequest request{.url = offer.mediaUrl, .expect = engine::WebBody::Picture, .timeoutSeconds = 20.0,
                               .maxResponseBytes = std::size_t{8} << 20};
    engine::webClient(device()).send(std::move(request), lifetime(),
                                     [this, offer, done = std::move(done), what](const engine::WebResponse& response) {
                                         if (!response.succeeded() || !response.picture) {
                                             logFailure(what, {response.status, response.error});
                                             return done(std::nullopt);
                                         }
                                         done(Ready{offer, *response.picture, {}, time().time});
                                     });
}

bool HouseAdsPackage::IsInterstitialReady() { return interstitial_.has_value() && screen() != nullptr && !showing_; }

void HouseAdsPackage::loadInterstitial() {
    if (interstitialLoading_) return;
    interstitialLoading_ = true;
    services::AdServiceClient::of(device()).requestInterstitial(
        lifetime(),
        [this](const services::AdOffer& offer) {
            fetchPicture(offer, "interstitial", [this](std::optional<Ready> ready) {
                interstitialLoading_ = false;
                // After a failed fetch this is empty, and IsInterstitialReady stays false until
                // another load succeeds.
                interstitial_ = std::move(ready);
            });
        },
        [this](const services::ServiceError& error) {
            interstitialLoading_ = false;
            logFailure("interstitial", error);
        });
}

void HouseAdsPackage::ShowInterstitial() {
    if (!IsInterstitialReady()) return;
    // Taken out of the member before it is shown, so one offer is not shown twice.
    Ready shown = std::move(*interstitial_);
    interstitial_.reset();
    showing_ = true;
    screen()->showInterstitial(shown.picture, shown.offer.minSeconds, [this] {
        showing_ = false;
        loadInterstitial();
    });
}

// Asking can change state: a video held longer than kRewardedFreshSeconds is dropped and a new one
// requested, and the answer is no until that one has arrived.
bool HouseAdsPackage::IsRewardedVideoReady() {
    if (!rewarded_ || !screen() || showing_) return false;
    if (time().time - rewarded_->fetchedAt > kRewardedFreshSeconds) {
        rewarded_.reset();
        loadRewarded();
        return false;
    }
    return true;
}

void HouseAdsPackage::loadRewarded() {
    if (rewardedLoading_) return;
    rewardedLoading_ = true;
    services::AdServiceClient::of(device()).requestRewarded(
        lifetime(),
        [this](const services::AdOffer& offer) {
            engine::WebRequest request{.url = offer.mediaUrl, .timeoutSeconds = 60.0, .maxResponseBytes = std::size_t{64} << 20};
            engine::webClient(device()).send(std::move(request), lifetime(), [this, offer](const engine::WebResponse& response) {
                rewardedLoading_ = false;
                if (!response.succeeded()) {
                    logFailure("rewarded video", {response.status, response.error});
                    return;
                }
                // Each download goes to this same path, so a new video replaces the earlier file.
                // rewarded_ is set only after the file has been written whole.
                const std::filesystem::path file = device().files().persistentDataPath() / "ads" / "rewarded.mp4";
                std::string error;
                if (!engine::writeFileAtomically(file, response.text(), error, device().files().durable())) {
                    logFailure("rewarded video", {0, error});
                    return;
                }
                rewarded_ = Ready{offer, {}, file, time().time};
            });
        },
        [this](const services::ServiceError& error) {
            rewardedLoading_ = false;
            logFailure("rewarded video", error);
        });
}

void HouseAdsPackage::ShowRewardedVideo(std::function<void(bool watched)> watched) {
    // The caller gets its answer even when nothing can be shown, so it is not left waiting.
    if (!IsRewardedVideoReady()) {
        if (watched) watched(false);
        return;
    }
    Ready shown = std::move(*rewarded_);
    rewarded_.reset();
    showing_ = true;
    // Copied out because shown ends with this function, while the callback needs the impression
    // later.
    const std::string impression = shown.offer.impression;
    screen()->showRewardedVideo(shown.video, [this, impression, watched = std::move(watched)](bool toTheEnd) {
        showing_ = false;
        // The next video is requested without waiting for the receipt of this one.
        loadRewarded();
        if (!toTheEnd) {
            if (watched) watched(false);
            return;
        }
        // Watched only with the service's receipt: the reward is its word.
        services::AdServiceClient::of(device()).complete(
            impression, lifetime(),
            [watched](const std::string&) {
                if (watched) watched(true);
            },
            [this, watched](const services::ServiceError& error) {
                logFailure("receipt for the rewarded video", error);
                if (watched) watched(false);
            });
    });
}

}  // namespace scopa
