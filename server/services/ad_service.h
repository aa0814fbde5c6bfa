#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "ad_catalogue.h"
#include "services_settings.h"
#include "consent_store.h"
#include "impression_book.h"

namespace scopa::services {

// Milliseconds since 1970 (UTC). Tests pass a clock they move.
using MillisecondClock = std::function<std::int64_t()>;

// One ad handed out: what it shows and the impression id that stands for
// this showing.
struct ServedAd {
    std::string impression;
    std::string file;  // in the ads folder
    int width = 0;
    int height = 0;
    int minSeconds = 0;    // interstitials
    double seconds = 0.0;  // rewarded videos
};

struct CompletionReceipt {
    std::string receipt;
    std::string impression;
    std::int64_t completedAtMs = 0;
};

// The ad service: picks the house ad to show and remembers the rewarded
// videos it handed out (in an ImpressionBook), so that each is completed
// (and rewarded) once, and not before the video could have played to its
// end. Safe to call from several request threads.
class AdService {
public:
    static constexpr std::int64_t kImpressionLifetimeMs = ImpressionBook::kLifetimeMs;

    // Without `impressions`, a book in this server's memory.
    AdService(AdCatalogue catalogue, ConsentStore& consents, MillisecondClock clock, ImpressionBook* impressions = nullptr);

    // The widest banner no wider than `width`; ApiError 404 when none fits.
    ServedAd banner(int width);
    ServedAd interstitial();
    ServedAd rewarded();
    // ApiError 404 for an impression this server did not hand out (or has
    // forgotten), 409 for one already completed or whose video cannot have
    // ended yet (with the seconds left as the wait).
    CompletionReceipt complete(const std::string& impression);

    void declareConsent(const std::string& installId, bool personalised);

private:
    // Round-robin among `count` creatives, per kind.
    std::size_t next(std::atomic<std::size_t>& turn, std::size_t count) { return turn.fetch_add(1) % count; }

    const AdCatalogue catalogue_;
    ConsentStore& consents_;
    MillisecondClock clock_;
    std::atomic<std::size_t> bannerTurn_{0};
    std::atomic<std::size_t> interstitialTurn_{0};
    std::atomic<std::size_t> rewardedTurn_{0};
    MemoryImpressionBook ownImpressions_;
    ImpressionBook& impressions_;
};

// 32 lower-case hexadecimal digits of the system's random generator.
std::string newImpressionId();
bool isImpressionId(std::string_view text);

}  // namespace scopa::services
