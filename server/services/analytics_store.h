#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "store.h"

namespace scopa::services {

// Days since 1970-01-01, UTC: the collector counts events by day.
using UtcDay = std::int64_t;

// The id a client gives a batch; the same batch sent again carries it again.
using BatchId = std::array<std::uint8_t, 16>;

struct CollectedEvent {
    std::string name;
    // When it happened by the device's clock, in milliseconds since 1970.
    std::int64_t atMs = 0;
    // The day it is counted on.
    UtcDay day = 0;
};

struct CollectedBatch {
    BatchId id{};
    UnixSeconds receivedAt = 0;
    // The device's user properties as a JSON object, as sent.
    std::string properties;
    std::vector<CollectedEvent> events;
};

struct DailyCount {
    UtcDay day = 0;
    std::string name;
    std::int64_t count = 0;
};

// What the analytics collector keeps: every batch of events it accepted, once
// each. A bigger backend needs only these calls; they may come from several
// threads at once, and each is one atomic, durable step.
class AnalyticsStore {
public:
    virtual ~AnalyticsStore() = default;

    // Keeps the batch and its events; false, keeping nothing, when a batch
    // with its id is kept already.
    virtual bool addBatch(const CollectedBatch& batch) = 0;
    // The events of the days from `from` to `to` (both included), counted by
    // day and name, in that order.
    virtual std::vector<DailyCount> countsByDay(UtcDay from, UtcDay to) = 0;
};

}  // namespace scopa::services
