/*
 * Holds events in two places: those waiting, oldest first, and at most one batch in flight, which
 * keeps its id and contents until it is forgotten or cleared. Each change to either rewrites the
 * whole queue file, so a later run can take up where this one ended, including a batch whose
 * answer never came. The file is read and written only while onDisk() holds; otherwise the same
 * operations work in memory alone.
 */
#include "services/analytics_queue.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/atomic_file.h"

namespace services {
namespace {

using Json = nlohmann::json;

// Takes any container of events, since the waiting ones and a batch's are kept in different kinds.
// The field names must match those eventsOf reads.
Json eventsJson(const auto& events) {
    Json list = Json::array();
    for (const QueuedEvent& event : events) list.push_back({{"name", event.name}, {"at", event.atMs}});
    return list;
}

std::vector<QueuedEvent> eventsOf(const Json& list) {
    std::vector<QueuedEvent> events;
    // A missing field or one of the wrong type throws a Json::exception, which load catches for
    // the file as a whole.
    for (const Json& item : list) events.push_back({item.at("name").get<std::string>(), item.at("at").get<std::int64_t>()});
    return events;
}

std::filesystem::path lockFileOf(const std::filesystem::path& file) {
    std::filesystem::path lock = file;
    // Appends to the file name itself: queue.json becomes queue.json.lock, in the same directory.
    lock += ".lock";
    return lock;
}

}  // namespace

AnalyticsQueue::AnalyticsQueue(std::filesystem::path file, engine::Log& log, std::size_t maxEvents)
    : file_(std::move(file)), log_(log), maxEvents_(maxEvents) {
    std::error_code error;
    // The directory has to exist before the lock file can be made in it. The error is not examined
    // here; the onDisk() test below decides how the run goes on.
    std::filesystem::create_directories(file_.parent_path(), error);
    lock_ = std::make_unique<engine::FileLock>(lockFileOf(file_));
    if (!onDisk()) {
        log_.warning("analytics: " + file_.string() +
                     " is held by another game of this profile (or cannot be made); this run's events are kept in memory only");
        return;
    }
    // Reached only when the queue is kept on disk, so a run without the file neither removes
    // another game's temporaries nor loads its events.
    engine::removeAbandonedTemporaries(file_);
    load();
}

std::size_t AnalyticsQueue::size() const { return waiting_.size() + (inFlight_ ? inFlight_->events.size() : 0); }

void AnalyticsQueue::append(QueuedEvent event) {
    waiting_.push_back(std::move(event));
    // The batch in flight counts towards the limit but is never cut, as it may already have
    // reached the collector. With a limit of 5000, 50 in flight and 4950 waiting, one more event
    // makes 5001 and the oldest waiting one goes.
    if (size() > maxEvents_ && !waiting_.empty()) {
        log_.warning("analytics: more than " + std::to_string(maxEvents_) + " events wait; the oldest, " +
                     waiting_.front().name + ", is dropped");
        waiting_.pop_front();
    }
    save();
}

const EventBatch* AnalyticsQueue::nextBatch(std::size_t maxEvents, const std::map<std::string, std::string>& properties) {
    // An unsettled batch comes back as it is, and both arguments are ignored. The pointer is good
    // until forget or clear.
    if (inFlight_) return &*inFlight_;
    if (waiting_.empty()) return nullptr;
    EventBatch batch{newBatchId(), properties, {}};
    // With 120 events waiting and a maximum of 50, successive batches hold 50, 50 and 20.
    while (!waiting_.empty() && batch.events.size() < maxEvents) {
        batch.events.push_back(std::move(waiting_.front()));
        waiting_.pop_front();
    }
    inFlight_ = std::move(batch);
    // Saved before the caller can send it, so that a restart resends the events under the same id
    // instead of forming a new batch from them.
    save();
    return &*inFlight_;
}

void AnalyticsQueue::forget(const std::string& batchId) {
    // An id that is not the current batch's changes nothing, so a late answer cannot remove
    // another batch.
    if (!inFlight_ || inFlight_->id != batchId) return;
    inFlight_.reset();
    save();
}

void AnalyticsQueue::clear() {
    waiting_.clear();
    inFlight_.reset();
    save();
}

std::string AnalyticsQueue::newBatchId() {
    // Not the device's generator: a seeded one would give two runs of the
    // same seed the same ids, and the collector would keep only the first.
    std::random_device source;
    std::string id;
    for (int i = 0; i < 4; ++i) {
        char word[9];
        // Each word is padded to eight hex digits, with the ninth char for the terminator, so an
        // id always has 32 digits.
        std::snprintf(word, sizeof word, "%08x", static_cast<unsigned>(source()));
        id += word;
    }
    return id;
}

void AnalyticsQueue::load() {
    std::ifstream in(file_);
    // No file, as on a first run, simply means an empty queue.
    if (!in) return;
    std::stringstream text;
    text << in.rdbuf();
    try {
        const Json json = Json::parse(text.str());
        for (QueuedEvent& event : eventsOf(json.at("waiting"))) waiting_.push_back(std::move(event));
        // save writes null when no batch is in flight, so null and a missing field are both read
        // as none.
        if (const auto batch = json.find("batch"); batch != json.end() && !batch->is_null()) {
            inFlight_ = EventBatch{batch->at("id").get<std::string>(),
                                   batch->at("properties").get<std::map<std::string, std::string>>(),
                                   eventsOf(batch->at("events"))};
        }
    } catch (const Json::exception& problem) {
        // Kept aside, never deleted: what it held may still be read by hand.
        const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::system_clock::now().time_since_epoch()).count();
        std::filesystem::path aside = file_;
        // The time in the name keeps files set aside at different seconds apart.
        aside += ".corrupt-" + std::to_string(stamp);
        std::error_code error;
        std::filesystem::rename(file_, aside, error);
        log_.warning("analytics: " + file_.string() + " cannot be read (" + problem.what() + "); moved to " +
                     aside.filename().string() + ", starting with no events waiting");
        // The waiting events may have been read before the batch proved unreadable; both are
        // emptied so that the run does not start from half a file.
        waiting_.clear();
        inFlight_.reset();
    }
}

void AnalyticsQueue::save() {
    if (!onDisk()) return;
    Json json{{"waiting", eventsJson(waiting_)}, {"batch", nullptr}};
    if (inFlight_) {
        json["batch"] = {{"id", inFlight_->id}, {"properties", inFlight_->properties}, {"events", eventsJson(inFlight_->events)}};
    }
    std::string error;
    // After a failed write nothing is lost from memory, and the next change tries again with the
    // full state, not just what changed.
    if (!engine::writeFileAtomically(file_, json.dump(), error)) {
        log_.error("analytics: cannot write " + file_.string() + " (" + error + "); the events are kept in memory");
    }
}

}  // namespace services
