#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

#include "net/token_bucket.h"

namespace scopa::services {

// How many requests one key (a session ticket, an address) may make: `rate`
// a second on average, `burst` at once. A rate of 0 sets no bound.
struct BudgetRule {
    double rate = 0.0;
    double burst = 0.0;
};

// Token buckets, one per key, safe to use from several threads. Buckets that
// have filled up again are forgotten now and then, so that a stream of new
// keys cannot grow the table without end.
class RequestBudget {
public:
    using Clock = net::TokenBucket::Clock;

    explicit RequestBudget(BudgetRule rule) : rule_(rule) {}

    // 0 when the request may go ahead (and is counted); otherwise the whole
    // seconds, at least 1, after which it would.
    int take(const std::string& key, Clock::time_point now = Clock::now());

    std::size_t trackedKeys() const;

private:
    void forgetFullBuckets(Clock::time_point now);

    BudgetRule rule_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, net::TokenBucket> buckets_;
    std::size_t pruneAt_ = 4096;
};

}  // namespace scopa::services
