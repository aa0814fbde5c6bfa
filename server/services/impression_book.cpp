/*
 * Keeps served impressions in a map for lookup and in a queue for forgetting, both under one
 * mutex. Each call first drops what is too old, so an expired impression is reported as Unknown.
 */
#include "impression_book.h"

namespace scopa::services {

void MemoryImpressionBook::remember(const std::string& impression, std::int64_t servedAtMs, std::int64_t lengthMs) {
    std::lock_guard lock(mutex_);
    forgetOld(servedAtMs);
    impressions_.emplace(impression, Impression{servedAtMs, lengthMs, false});
    order_.emplace_back(servedAtMs, impression);
}

std::pair<ImpressionBook::Completion, std::int64_t> MemoryImpressionBook::complete(const std::string& impression, std::int64_t nowMs) {
    std::lock_guard lock(mutex_);
    forgetOld(nowMs);
    const auto it = impressions_.find(impression);
    if (it == impressions_.end()) return {Completion::Unknown, 0};
    Impression& shown = it->second;
    if (shown.completed) return {Completion::AlreadyCompleted, 0};
    // Served at 1000 with length 30000, a call at 21000 gets TooEarly with 10000 left.
    const std::int64_t left = shown.servedAtMs + shown.lengthMs - nowMs;
    if (left > 0) return {Completion::TooEarly, left};
    // The entry stays, marked, so that a repeat gets AlreadyCompleted.
    shown.completed = true;
    return {Completion::Completed, 0};
}

void MemoryImpressionBook::forgetOld(std::int64_t nowMs) {
    while (!order_.empty() && (order_.front().first + kLifetimeMs <= nowMs || impressions_.size() >= kMaxOpen)) {
        impressions_.erase(order_.front().second);
        order_.pop_front();
    }
}

}  // namespace scopa::services
