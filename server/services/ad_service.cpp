#include "ad_service.h"

#include <cmath>
#include <cstdio>

#include "api_error.h"
#include "secrets.h"

namespace scopa::services {

std::string newImpressionId() {
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(randomBits(64)),
                  static_cast<unsigned long long>(randomBits(64)));
    return text;
}

bool isImpressionId(std::string_view text) {
    if (text.size() != 32) return false;
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

AdService::AdService(AdCatalogue catalogue, ConsentStore& consents, MillisecondClock clock)
    : catalogue_(std::move(catalogue)), consents_(consents), clock_(std::move(clock)) {}

ServedAd AdService::banner(int width) {
    // The widest that fits; among the creatives of that width, each in turn.
    int best = 0;
    for (const BannerAd& ad : catalogue_.banners) {
        if (ad.width <= width && ad.width > best) best = ad.width;
    }
    if (best == 0) throw notFound("no banner is " + std::to_string(width) + " pixels wide or less");
    std::vector<const BannerAd*> fitting;
    for (const BannerAd& ad : catalogue_.banners) {
        if (ad.width == best) fitting.push_back(&ad);
    }
    const BannerAd& chosen = *fitting[next(bannerTurn_, fitting.size())];
    return {newImpressionId(), chosen.file, chosen.width, chosen.height, 0, 0.0};
}

ServedAd AdService::interstitial() {
    const InterstitialAd& chosen = catalogue_.interstitials[next(interstitialTurn_, catalogue_.interstitials.size())];
    return {newImpressionId(), chosen.file, chosen.width, chosen.height, chosen.minSeconds, 0.0};
}

ServedAd AdService::rewarded() {
    const RewardedAd& chosen = catalogue_.rewarded[next(rewardedTurn_, catalogue_.rewarded.size())];
    ServedAd served{newImpressionId(), chosen.file, 0, 0, 0, chosen.seconds};
    const std::int64_t now = clock_();
    std::lock_guard lock(mutex_);
    forgetOld(now);
    impressions_.emplace(served.impression, Impression{now, static_cast<std::int64_t>(std::ceil(chosen.seconds * 1000.0)), false});
    order_.emplace_back(now, served.impression);
    return served;
}

CompletionReceipt AdService::complete(const std::string& impression) {
    const std::int64_t now = clock_();
    std::lock_guard lock(mutex_);
    forgetOld(now);
    const auto it = impressions_.find(impression);
    if (it == impressions_.end()) throw notFound("no rewarded video was served with this impression, or it is over an hour old");
    Impression& shown = it->second;
    if (shown.completed) throw ApiError(409, "this impression was completed already");
    const std::int64_t left = shown.servedAtMs + shown.lengthMs - now;
    if (left > 0) {
        const int wait = static_cast<int>((left + 999) / 1000);
        throw ApiError(409, "the video cannot have played to its end yet: " + std::to_string(left) + " ms left", wait);
    }
    shown.completed = true;
    return {newImpressionId(), impression, now};
}

void AdService::declareConsent(const std::string& installId, bool personalised) {
    consents_.declare(installId, {personalised, clock_() / 1000});
}

std::size_t AdService::openImpressions() const {
    std::lock_guard lock(mutex_);
    return impressions_.size();
}

void AdService::forgetOld(std::int64_t now) {
    while (!order_.empty() &&
           (order_.front().first + kImpressionLifetimeMs <= now || impressions_.size() >= kMaxOpenImpressions)) {
        impressions_.erase(order_.front().second);
        order_.pop_front();
    }
}

}  // namespace scopa::services
