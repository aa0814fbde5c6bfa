/*
 * Checks and time-stamps events, puts them in the disk-backed queue, and sends them in batches
 * from a hook that runs at each frame start. LogEvent only appends; frameStart answers pending
 * dependency checks, collects a finished transfer and then starts the next send, so there is at
 * most one batch under way. A batch leaves the queue when the collector accepts it or refuses it
 * for good; after other failures it stays and is sent again after a growing wait. The player's
 * preference is consulted both when recording and when sending.
 */
#include "services/analytics_client.h"

#include <algorithm>
#include <chrono>

#include <nlohmann/json.hpp>

#include "engine/idle.h"
#include "services/services_config.h"

namespace services {
namespace {

struct AnalyticsSlot {
    std::unique_ptr<AnalyticsClient> client;
};

// The collector's own bound on names, checked here so that one bad name can
// never make the collector refuse a whole batch of good ones.
bool isEventName(std::string_view name) {
    // The ranges are spelled out so that the locale has no say. "round_1" passes; "round-1", an
    // empty name and one of 41 characters do not.
    return !name.empty() && name.size() <= 40 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

std::int64_t systemMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// A resend carries the same batch_id and the same events, since the queue hands out an
// unacknowledged batch unchanged.
std::string batchBody(const EventBatch& batch) {
    nlohmann::json events = nlohmann::json::array();
    for (const QueuedEvent& event : batch.events) events.push_back({{"name", event.name}, {"at", event.atMs}});
    return nlohmann::json{{"batch_id", batch.id}, {"user_properties", batch.properties}, {"events", std::move(events)}}.dump();
}

}  // namespace

std::string_view describe(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "available";
        case DependencyStatus::UnavailableNoCollector: return "unavailable: no collector address";
        case DependencyStatus::UnavailableOther: return "unavailable";
    }
    return "unavailable";
}

// Members are built in the order the class declares them: options_ before queue_, which reads
// maxQueued from it, and hook_ last, once everything its callbacks use exists.
AnalyticsClient::AnalyticsClient(engine::Device& device, AnalyticsOptions options)
    : device_(device),
      options_(std::move(options)),
      queue_(device.files().persistentDataPath() / kQueueFile, device.log(), options_.maxQueued),
      hook_(device.addFrameStartHook([this] { frameStart(); }, [this] { return idleUntil(); })) {
    if (!options_.nowMs) options_.nowMs = systemMs;
    // The queue may have loaded events from an earlier run, and the preference may have been
    // switched off while the device had no client; they are erased before a frame can send them.
    if (!collectionAllowed() && queue_.size() > 0) queue_.clear();
}

// Both callbacks of the hook hold this, so it must be removed before the members go.
AnalyticsClient::~AnalyticsClient() { device_.removeFrameStartHook(hook_); }

AnalyticsClient& AnalyticsClient::attach(engine::Device& device, AnalyticsOptions options) {
    auto& slot = device.statics<AnalyticsSlot>().client;
    // A second attach destroys the device's earlier client, so references to that one must not be
    // kept.
    slot = std::make_unique<AnalyticsClient>(device, std::move(options));
    return *slot;
}

AnalyticsClient* AnalyticsClient::of(engine::Device& device) { return device.statics<AnalyticsSlot>().client.get(); }

void AnalyticsClient::CheckAndFixDependenciesAsync(const engine::Lifetime& owner, std::function<void(DependencyStatus)> done) {
    // Only a weak watch on the owner is kept, which does not prolong its life; frameStart tests it
    // before calling done.
    checks_.push_back({owner.watch(), std::move(done)});
}

void AnalyticsClient::SetAnalyticsCollectionEnabled(bool enabled) { enabled_ = enabled; }

// Properties live in memory and are copied into a batch when it is formed: a change shows in later
// batches, not in one already waiting for its answer.
void AnalyticsClient::SetUserProperty(const std::string& name, const std::string& value) { properties_[name] = value; }

// The enabled_ flag is not consulted here, as it holds back sending and not recording. The name is
// tested first, so a bad one is reported even with collection off.
void AnalyticsClient::LogEvent(const std::string& name) {
    if (!isEventName(name)) {
        device_.log().error("analytics: '" + name + "' is not an event name (1 to 40 of A-Z a-z 0-9 _); not logged");
        return;
    }
    if (!collectionAllowed()) {
        device_.log().debug("analytics: collection is switched off; " + name + " is not recorded");
        return;
    }
    queue_.append({name, options_.nowMs()});
}

bool analyticsCollectionAllowed(engine::Device& device) { return device.prefs().getInt(kAnalyticsCollectionKey, 1) != 0; }

void setAnalyticsCollectionAllowed(engine::Device& device, bool allowed) {
    // An existing client must do the switching, because it also has a transfer to stop and a queue
    // to erase. Without one, the stored preference is enough: the next client's constructor acts
    // on it.
    if (AnalyticsClient* client = AnalyticsClient::of(device)) {
        client->setCollectionAllowed(allowed);
        return;
    }
    device.prefs().setInt(kAnalyticsCollectionKey, allowed ? 1 : 0);
    device.prefs().save();
}

bool AnalyticsClient::collectionAllowed() const { return analyticsCollectionAllowed(device_); }

void AnalyticsClient::setCollectionAllowed(bool allowed) {
    device_.prefs().setInt(kAnalyticsCollectionKey, allowed ? 1 : 0);
    device_.prefs().save();
    if (allowed) return;
    // The player said no: what was on its way stops, and nothing of it
    // stays on the device to leave later.
    transfer_.cancel();
    // With the transfer emptied, frameStart awaits no answer for the batch erased below.
    transfer_ = {};
    if (queue_.size() > 0) device_.log().info("analytics: collection switched off; " + std::to_string(queue_.size()) + " events erased");
    queue_.clear();
}

void AnalyticsClient::frameStart() {
    if (!checks_.empty()) {
        const DependencyStatus status =
            servicesConfig(device_).baseUrl.empty() ? DependencyStatus::UnavailableNoCollector : DependencyStatus::Available;
        // The list is emptied before the callbacks run, so a callback may ask for another check:
        // it lands in the fresh list and is answered at a later frame start.
        for (Check& check : std::exchange(checks_, {})) {
            if (!check.owner.expired()) check.done(status);
        }
    }
    if (transfer_) {
        if (!transfer_.isDone()) return;
        const engine::WebResponse response = transfer_.response();
        // Cleared before the answer is handled, because readyToSend needs an empty transfer_;
        // after a success the next batch can leave in this same frame.
        transfer_ = {};
        answered(response);
    }
    if (readyToSend()) send();
}

// The retry time is deliberately not part of this test: idleUntil has to tell "nothing to send"
// from "something to send, but later".
bool AnalyticsClient::readyToSend() const {
    return !transfer_ && enabled_ && queue_.size() > 0 && collectionAllowed() && !servicesConfig(device_).baseUrl.empty();
}

double AnalyticsClient::idleUntil() const {
    if (!checks_.empty() || (transfer_ && transfer_.isDone())) return engine::kNextFrame;
    if (!readyToSend()) return engine::kNoWork;
    // With retryAt_ at 130 and the clock at 125 the answer is 130; once the clock reads 130, it is
    // the next frame.
    return retryAt_ > device_.time().time ? retryAt_ : engine::kNextFrame;
}

void AnalyticsClient::send() {
    if (retryAt_ > device_.time().time) return;
    // After a failure this returns the same batch as before, whatever properties_ holds now.
    const EventBatch* batch = queue_.nextBatch(options_.batchSize, properties_);
    if (!batch) return;
    engine::WebRequest request;
    request.url = servicesConfig(device_).baseUrl + "/analytics/events";
    request.method = engine::WebMethod::Post;
    request.headers = {"Content-Type: application/json"};
    request.body = batchBody(*batch);
    request.timeoutSeconds = 20.0;
    request.connectTimeoutSeconds = 5.0;
    request.maxResponseBytes = 64 * 1024;
    // The answer comes in a later frame, and forget needs the id to know which batch it settles.
    sendingId_ = batch->id;
    transfer_ = engine::webClient(device_).send(std::move(request));
}

void AnalyticsClient::answered(const engine::WebResponse& response) {
    if (response.succeeded()) {
        queue_.forget(sendingId_);
        // A wait of zero also marks that no run of failures is under way; retryLater reads it that
        // way.
        retryWait_ = 0.0;
        retryAt_ = 0.0;
        return;
    }
    if (response.result == engine::WebResult::ProtocolError && (response.status == 400 || response.status == 413)) {
        // The collector will never take this batch: sending it again would
        // hold every later event behind it.
        device_.log().error("analytics: the collector refused batch " + sendingId_ + " for good (" + response.text() +
                            "); its events are dropped");
        queue_.forget(sendingId_);
        return;
    }
    // Status 0 means there was no HTTP answer to quote, so the transfer's own error text is used;
    // otherwise the reason reads like "answer 503".
    retryLater(response.status != 0 ? "answer " + std::to_string(response.status) : response.error);
}

void AnalyticsClient::retryLater(const std::string& why) {
    const bool first = retryWait_ == 0.0;
    // With the default options the waits run 5, 10, 20, 40, 80, 160, 320 and then 600 seconds,
    // where the cap cuts off 640.
    retryWait_ = first ? options_.firstRetrySeconds : std::min(retryWait_ * 2.0, options_.longestRetrySeconds);
    retryAt_ = device_.time().time + retryWait_;
    const std::string line = "analytics: cannot reach the collector (" + why + "); " + std::to_string(queue_.size()) +
                             " events wait, next try in " + std::to_string(static_cast<int>(retryWait_)) + " s";
    // Only the first failure of a run of them is worth a warning.
    if (first) {
        device_.log().warning(line);
    } else {
        device_.log().debug(line);
    }
}

}  // namespace services
