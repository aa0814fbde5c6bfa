#pragma once

#include <string>

#include "redis.h"
#include "request_budget.h"

namespace scopa::services {

// A budget that servers sharing their data keep together: one token bucket
// per key in Redis, refilled by Redis's own clock, so that a client that
// spreads its requests over the servers still has one budget. While Redis
// cannot be reached, this server's own buckets stand in: the budget still
// holds, per server, and no request waits on Redis twice.
class SharedRequestBudget {
public:
    // Keys in Redis start with `prefix`; `pool` outlives the budget.
    SharedRequestBudget(redis::Pool& pool, std::string prefix, BudgetRule rule);

    // 0 when the request may go ahead (and is counted); otherwise the whole
    // seconds, at least 1, after which it would.
    int take(const std::string& key);

private:
    redis::Pool& pool_;
    const std::string prefix_;
    const BudgetRule rule_;
    RequestBudget local_;
};

}  // namespace scopa::services
