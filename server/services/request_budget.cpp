#include "request_budget.h"

#include <algorithm>
#include <cmath>

namespace scopa::services {

int RequestBudget::take(const std::string& key, Clock::time_point now) {
    if (rule_.rate <= 0.0) return 0;
    std::lock_guard lock(mutex_);
    if (buckets_.size() >= pruneAt_) forgetFullBuckets(now);
    net::TokenBucket& bucket = buckets_.try_emplace(key, rule_.rate, rule_.burst, now).first->second;
    if (bucket.take(now)) return 0;
    return std::max(1, static_cast<int>(std::ceil(bucket.secondsToNext())));
}

std::size_t RequestBudget::trackedKeys() const {
    std::lock_guard lock(mutex_);
    return buckets_.size();
}

void RequestBudget::forgetFullBuckets(Clock::time_point now) {
    std::erase_if(buckets_, [&](const auto& entry) { return entry.second.fullAt(now); });
    // When most keys are busy, wait for the table to double before looking
    // again, so that pruning stays cheap per request.
    pruneAt_ = std::max<std::size_t>(4096, buckets_.size() * 2);
}

}  // namespace scopa::services
