#include "request_budget.h"

#include <algorithm>
#include <cmath>

namespace scopa::services {
namespace {

double secondsBetween(RequestBudget::Clock::time_point from, RequestBudget::Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

}  // namespace

int RequestBudget::take(const std::string& key, Clock::time_point now) {
    if (rule_.rate <= 0.0) return 0;
    std::lock_guard lock(mutex_);
    if (buckets_.size() >= pruneAt_) forgetFullBuckets(now);
    auto [it, added] = buckets_.try_emplace(key, Bucket{rule_.burst, now});
    Bucket& bucket = it->second;
    if (!added) {
        bucket.tokens = std::min(rule_.burst, bucket.tokens + secondsBetween(bucket.updated, now) * rule_.rate);
        bucket.updated = now;
    }
    if (bucket.tokens >= 1.0) {
        bucket.tokens -= 1.0;
        return 0;
    }
    return std::max(1, static_cast<int>(std::ceil((1.0 - bucket.tokens) / rule_.rate)));
}

std::size_t RequestBudget::trackedKeys() const {
    std::lock_guard lock(mutex_);
    return buckets_.size();
}

void RequestBudget::forgetFullBuckets(Clock::time_point now) {
    std::erase_if(buckets_, [&](const auto& entry) {
        return entry.second.tokens + secondsBetween(entry.second.updated, now) * rule_.rate >= rule_.burst;
    });
    // When most keys are busy, wait for the table to double before looking
    // again, so that pruning stays cheap per request.
    pruneAt_ = std::max<std::size_t>(4096, buckets_.size() * 2);
}

}  // namespace scopa::services
