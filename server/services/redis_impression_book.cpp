/*
 * Records in Redis when an impression was served and how long it lasts, then decides whether it
 * may be completed. Both steps run as scripts, so each check and its write happen as one. Times
 * come from the caller in milliseconds, not from Redis's clock.
 */
#include "redis_impression_book.h"

namespace scopa::services {
namespace {

// ARGV: key, now (ms), lifetime (ms). 0 completed, 1 unknown, 2 already
// completed, otherwise the milliseconds left (negated, below 0).
const redis::Script& completeScript() {
    // The lifetime is checked against the caller's time as well as by key expiry. Served at 10000
    // with length 30000, a call at 25000 has 15000 left and returns -15000.
    static const redis::Script script(R"lua(
local held = redis.call('HMGET', ARGV[1], 'served', 'length', 'completed')
if not held[1] then return 1 end
local served, now = tonumber(held[1]), tonumber(ARGV[2])
if served + tonumber(ARGV[3]) <= now then return 1 end
if held[3] then return 2 end
local left = served + tonumber(held[2]) - now
if left > 0 then return -left end
redis.call('HSET', ARGV[1], 'completed', '1')
return 0
)lua");
    return script;
}

// ARGV: key, served (ms), length (ms), lifetime (ms).
const redis::Script& rememberScript() {
    static const redis::Script script(R"lua(
redis.call('HSET', ARGV[1], 'served', ARGV[2], 'length', ARGV[3])
redis.call('PEXPIRE', ARGV[1], ARGV[4])
return 0
)lua");
    return script;
}

}  // namespace

void RedisImpressionBook::remember(const std::string& impression, std::int64_t servedAtMs, std::int64_t lengthMs) {
    pool_.acquire()->run(rememberScript(),
                         {prefix_ + impression, std::to_string(servedAtMs), std::to_string(lengthMs), std::to_string(kLifetimeMs)});
}

// Redis failures pass through as exceptions, so no outcome is made up for them.
std::pair<ImpressionBook::Completion, std::int64_t> RedisImpressionBook::complete(const std::string& impression, std::int64_t nowMs) {
    const std::int64_t outcome =
        pool_.acquire()->run(completeScript(), {prefix_ + impression, std::to_string(nowMs), std::to_string(kLifetimeMs)}).value().integer();
    if (outcome == 0) return {Completion::Completed, 0};
    if (outcome == 1) return {Completion::Unknown, 0};
    if (outcome == 2) return {Completion::AlreadyCompleted, 0};
    // Only negative outcomes are left here; -15000 becomes 15000 ms still to wait.
    return {Completion::TooEarly, -outcome};
}

}  // namespace scopa::services
