#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analytics_store.h"
#include "wall_clock.h"

namespace scopa::services {

// One event as a device sends it: a name, and when it happened by the
// device's clock (milliseconds since 1970).
struct IncomingEvent {
    std::string name;
    std::int64_t atMs = 0;
};

// A batch as a device sends it. The device makes up its id once, when it
// puts the batch together, and sends the same id every time it tries again.
struct IncomingBatch {
    std::string batchId;
    std::map<std::string, std::string> userProperties;
    std::vector<IncomingEvent> events;
};

struct BatchReceipt {
    std::size_t accepted = 0;  // events newly kept: 0 for a batch sent before
    bool duplicate = false;
};

// The analytics collector: named events from the game's devices, kept once
// per batch, and their counts by name and day. Every operation throws
// ApiError (400) for what it refuses, before anything is kept.
class AnalyticsCollector {
public:
    static constexpr std::size_t kMaxEventsPerBatch = 100;
    static constexpr std::size_t kMaxEventName = 40;
    static constexpr std::size_t kMaxUserProperties = 8;
    static constexpr std::size_t kMaxPropertyName = 24;
    static constexpr std::size_t kMaxPropertyValue = 36;
    static constexpr UtcDay kMaxSummaryDays = 366;
    // An event whose time lies further from its arrival than this (a device
    // clock that is far off) is counted on the day it arrived instead.
    static constexpr std::int64_t kLatestAheadMs = 24LL * 3600 * 1000;
    static constexpr std::int64_t kEarliestBehindMs = 400LL * 24 * 3600 * 1000;

    AnalyticsCollector(AnalyticsStore& store, WallClock clock) : store_(store), clock_(std::move(clock)) {}

    BatchReceipt record(const IncomingBatch& batch);
    // From and to are days written YYYY-MM-DD (UTC), both included.
    std::vector<DailyCount> summary(std::string_view from, std::string_view to);

    static std::string dayText(UtcDay day);
    static std::optional<UtcDay> parseDay(std::string_view text);

private:
    AnalyticsStore& store_;
    WallClock clock_;
};

}  // namespace scopa::services
