#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/file_lock.h"
#include "engine/log.h"

namespace services {

struct QueuedEvent {
    std::string name;
    // When it was logged, by the device's clock: milliseconds since 1970.
    std::int64_t atMs = 0;
};

// Events on their way to the collector under one id. The id is made when
// the batch is put together and never changes, so however often the batch
// is sent (a lost answer, a crash, a restart) the collector keeps it once.
struct EventBatch {
    std::string id;  // 32 hexadecimal digits
    std::map<std::string, std::string> properties;
    std::vector<QueuedEvent> events;
};

// The events a device has logged and the collector has not yet taken, kept
// in one file of the data folder so that none is lost while the collector
// cannot be reached, nor when the game ends or crashes. Every change
// replaces the file atomically before it counts: the batch in flight is on
// disk before it is sent, and is forgotten only once the collector answered.
//
// One device holds the file at a time (a lock beside it). A second game of
// the same profile keeps its queue in memory only, and says so in its log.
// The queue holds at most `maxEvents`; beyond that the oldest waiting events
// make room, with a log line: a device offline for months must not fill the
// disk.
class AnalyticsQueue {
public:
    AnalyticsQueue(std::filesystem::path file, engine::Log& log, std::size_t maxEvents);

    bool onDisk() const { return lock_ && lock_->held(); }
    // Events waiting, those in flight included.
    std::size_t size() const;

    void append(QueuedEvent event);
    // The batch in flight, if there is one; otherwise a new one of up to
    // `maxEvents` of the oldest waiting events with these properties and a
    // fresh id, written down before it is handed out. None when nothing waits.
    const EventBatch* nextBatch(std::size_t maxEvents, const std::map<std::string, std::string>& properties);
    // The collector has the batch (or refused it for good): forget it.
    void forget(const std::string& batchId);
    // Everything, on disk too.
    void clear();

    static std::string newBatchId();

private:
    void load();
    void save();

    std::filesystem::path file_;
    engine::Log& log_;
    std::size_t maxEvents_;
    std::unique_ptr<engine::FileLock> lock_;
    std::deque<QueuedEvent> waiting_;
    std::optional<EventBatch> inFlight_;
};

}  // namespace services
