#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

#include "ad_catalogue.h"
#include "services_settings.h"
#include "consent_store.h"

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
// videos it handed out, so that each is completed (and rewarded) once, and
// not before the video could have played to its end. Safe to call from
// several request threads. Impressions live in memory only: one the server
// forgot (a restart, an hour gone by) can no longer complete, which denies
// a reward but never grants one twice.
class AdService {
public:
    static constexpr std::int64_t kImpressionLifetimeMs = 60LL * 60 * 1000;
    static constexpr std::size_t kMaxOpenImpressions = 100'000;

    AdService(AdCatalogue catalogue, ConsentStore& consents, MillisecondClock clock);

    // The widest banner no wider than `width`; ApiError 404 when none fits.
    ServedAd banner(int width);
    ServedAd interstitial();
    ServedAd rewarded();
    // ApiError 404 for an impression this server did not hand out (or has
    // forgotten), 409 for one already completed or whose video cannot have
    // ended yet (with the seconds left as the wait).
    CompletionReceipt complete(const std::string& impression);

    void declareConsent(const std::string& installId, bool personalised);

    std::size_t openImpressions() const;

private:
    struct Impression {
        std::int64_t servedAtMs = 0;
        std::int64_t lengthMs = 0;
        bool completed = false;
    };

    // Round-robin among `count` creatives, per kind.
    std::size_t next(std::atomic<std::size_t>& turn, std::size_t count) { return turn.fetch_add(1) % count; }
    void forgetOld(std::int64_t now);

    const AdCatalogue catalogue_;
    ConsentStore& consents_;
    MillisecondClock clock_;
    std::atomic<std::size_t> bannerTurn_{0};
    std::atomic<std::size_t> interstitialTurn_{0};
    std::atomic<std::size_t> rewardedTurn_{0};
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Impression> impressions_;
    // Oldest first, for forgetting.
    std::deque<std::pair<std::int64_t, std::string>> order_;
};

// 32 lower-case hexadecimal digits of the system's random generator.
std::string newImpressionId();
bool isImpressionId(std::string_view text);

}  // namespace scopa::services
