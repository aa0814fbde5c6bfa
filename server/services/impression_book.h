#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

namespace scopa::services {

// The rewarded videos the ad service handed out, remembered for an hour
// so that each completes once, and not before its video could have played
// to its end. Safe to call from several threads.
class ImpressionBook {
public:
    static constexpr std::int64_t kLifetimeMs = 60LL * 60 * 1000;

    enum class Completion {
        Completed,
        Unknown,           // never handed out here, or over an hour ago
        AlreadyCompleted,
        TooEarly,          // the video cannot have ended yet
    };

    virtual ~ImpressionBook() = default;
    virtual void remember(const std::string& impression, std::int64_t servedAtMs, std::int64_t lengthMs) = 0;
    // With TooEarly, the milliseconds left too.
    virtual std::pair<Completion, std::int64_t> complete(const std::string& impression, std::int64_t nowMs) = 0;
};

// One server's book, in its memory: at most kMaxOpen impressions, the
// oldest forgotten first. One the server forgot (a restart, an hour gone
// by) can no longer complete, which denies a reward but never grants one
// twice.
class MemoryImpressionBook final : public ImpressionBook {
public:
    static constexpr std::size_t kMaxOpen = 100'000;

    void remember(const std::string& impression, std::int64_t servedAtMs, std::int64_t lengthMs) override;
    std::pair<Completion, std::int64_t> complete(const std::string& impression, std::int64_t nowMs) override;

private:
    struct Impression {
        std::int64_t servedAtMs = 0;
        std::int64_t lengthMs = 0;
        bool completed = false;
    };
    void forgetOld(std::int64_t nowMs);

    std::mutex mutex_;
    std::unordered_map<std::string, Impression> impressions_;
    std::deque<std::pair<std::int64_t, std::string>> order_;  // oldest first, for forgetting
};

}  // namespace scopa::services
