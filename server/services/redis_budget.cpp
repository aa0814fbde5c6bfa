#include "redis_budget.h"

#include "secrets.h"

namespace scopa::services {
namespace {

// ARGV: key, rate a second, burst. The bucket holds `burst` when new, and
// is forgotten once it would be full again.
const redis::Script& takeScript() {
    static const redis::Script script(R"lua(
local now = redis.call('TIME')
local t = tonumber(now[1]) + tonumber(now[2]) / 1e6
local rate, burst = tonumber(ARGV[2]), tonumber(ARGV[3])
local held = redis.call('HMGET', ARGV[1], 'tokens', 'at')
local tokens = math.min(burst, (tonumber(held[1]) or burst) + (t - (tonumber(held[2]) or t)) * rate)
local wait = 0
if tokens >= 1 then tokens = tokens - 1 else wait = math.max(1, math.ceil((1 - tokens) / rate)) end
redis.call('HSET', ARGV[1], 'tokens', tostring(tokens), 'at', tostring(t))
redis.call('PEXPIRE', ARGV[1], math.ceil(burst / rate * 1000) + 1000)
return wait
)lua");
    return script;
}

}  // namespace

SharedRequestBudget::SharedRequestBudget(redis::Pool& pool, std::string prefix, BudgetRule rule)
    : pool_(pool), prefix_(std::move(prefix)), rule_(rule), local_(rule) {}

int SharedRequestBudget::take(const std::string& key) {
    if (rule_.rate <= 0.0) return 0;
    if (pool_.refusing()) return local_.take(key);
    // Addresses are kept hashed: Redis holds no list of who asked.
    const Digest digest = hashSecret(key);
    std::string name = prefix_;
    constexpr char kDigits[] = "0123456789abcdef";
    for (std::size_t i = 0; i < 12; ++i) {
        name += kDigits[digest[i] >> 4];
        name += kDigits[digest[i] & 0xf];
    }
    try {
        return static_cast<int>(pool_.acquire()->run(takeScript(), {name, std::to_string(rule_.rate), std::to_string(rule_.burst)}).value().integer());
    } catch (const StoreError&) {
        return local_.take(key);
    }
}

}  // namespace scopa::services
