#pragma once

#include "impression_book.h"
#include "redis.h"

namespace scopa::services {

// The book that servers sharing their data keep together, in Redis: one
// hash per impression, forgotten by Redis after the hour, completed by a
// script so that two servers asked at once cannot both complete it. While
// Redis cannot be reached, completions are refused (StoreUnavailable)
// rather than granted.
class RedisImpressionBook final : public ImpressionBook {
public:
    RedisImpressionBook(redis::Pool& pool, std::string prefix) : pool_(pool), prefix_(std::move(prefix)) {}

    void remember(const std::string& impression, std::int64_t servedAtMs, std::int64_t lengthMs) override;
    std::pair<Completion, std::int64_t> complete(const std::string& impression, std::int64_t nowMs) override;

private:
    redis::Pool& pool_;
    const std::string prefix_;
};

}  // namespace scopa::services
