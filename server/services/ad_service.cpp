/*
 * Chooses the house ad to show next and issues receipts for rewarded videos. Each kind of ad turns
 * on its own atomic counter, and each ad served carries a fresh random impression id. Only
 * rewarded() enters its id in the impression book, with the serving time and the video's length,
 * and complete() lets that book decide before it makes a receipt. All times come from the clock
 * passed in, in milliseconds.
 */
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

AdService::AdService(AdCatalogue catalogue, ConsentStore& consents, MillisecondClock clock, ImpressionBook* impressions)
    : catalogue_(std::move(catalogue)),
      consents_(consents),
      clock_(std::move(clock)),
      impressions_(impressions != nullptr ? *impressions : ownImpressions_) {}

ServedAd AdService::banner(int width) {
    // The widest that fits; among the creatives of that width, each in turn.
    int best = 0;
    for (const BannerAd& ad : catalogue_.banners) {
        if (ad.width <= width && ad.width > best) best = ad.width;
    }
    if (best == 0) throw notFound("no banner is " + std::to_string(width) + " pixels wide or less");
    // With creatives 320, 320 and 728 wide and a width of 500, best is 320 and the two of that
    // width alternate. One counter serves all widths, so requests for other widths move the turn
    // too.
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
    // The length is rounded up to whole milliseconds, so 14.9995 seconds counts as 15000 ms and
    // never as less than the video lasts.
    impressions_.remember(served.impression, clock_(), static_cast<std::int64_t>(std::ceil(chosen.seconds * 1000.0)));
    return served;
}

CompletionReceipt AdService::complete(const std::string& impression) {
    const std::int64_t now = clock_();
    const auto [completion, left] = impressions_.complete(impression, now);
    switch (completion) {
        case ImpressionBook::Completion::Completed: break;
        case ImpressionBook::Completion::Unknown:
            throw notFound("no rewarded video was served with this impression, or it is over an hour old");
        case ImpressionBook::Completion::AlreadyCompleted: throw ApiError(409, "this impression was completed already");
        case ImpressionBook::Completion::TooEarly:
            // The wait is rounded up to whole seconds: 1 ms left gives 1, 2500 ms give 3. Rounding
            // down would send the client back too early.
            throw ApiError(409, "the video cannot have played to its end yet: " + std::to_string(left) + " ms left",
                           static_cast<int>((left + 999) / 1000));
    }
    return {newImpressionId(), impression, now};
}

void AdService::declareConsent(const std::string& installId, bool personalised) {
    // The clock counts milliseconds; the consent is stamped in seconds.
    consents_.declare(installId, {personalised, clock_() / 1000});
}

}  // namespace scopa::services
