#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/device.h"
#include "engine/ref.h"
#include "engine/web_client.h"
#include "services/analytics_queue.h"

namespace services {

// What the dependency check finds.
enum class DependencyStatus {
    Available,
    // No collector is known: the services setting is empty and the embedded
    // services did not start.
    UnavailableNoCollector,
    // Before the check has answered, and anything else.
    UnavailableOther,
};
std::string_view describe(DependencyStatus status);

// The preference of the player's collection switch: 0 off; on otherwise,
// and when absent.
inline constexpr const char* kAnalyticsCollectionKey = "AnalyticsCollection";

// The player's switch, on any device: switched off, the device's client (if
// it has one) stops sending and erases what waited.
bool analyticsCollectionAllowed(engine::Device& device);
void setAnalyticsCollectionAllowed(engine::Device& device, bool allowed);

struct AnalyticsOptions {
    std::size_t batchSize = 50;
    std::size_t maxQueued = 5000;
    // The events' time stamps, in milliseconds since 1970.
    std::function<std::int64_t()> nowMs;
    // The first wait after a failed send; each failure in a row doubles it,
    // up to the longest.
    double firstRetrySeconds = 5.0;
    double longestRetrySeconds = 600.0;
};

// The game's analytics, standing in for an analytics SDK: named events,
// kept on disk (AnalyticsQueue) and sent in batches to the collector of the
// player services in use (POST /analytics/events of docs/services.md)
// through the device's web requests, never holding up a frame.
//
// Events are kept from the moment they are logged, whether or not the
// dependency check has answered; they leave the device only once collection
// is enabled (after a successful check) and while the player's switch allows
// it. Switched off, nothing is recorded and what waited is erased.
//
// Per device, and only on devices given one (attach): a headless device has
// none, and the game's calls to it do nothing there.
class AnalyticsClient {
public:
    AnalyticsClient(engine::Device& device, AnalyticsOptions options);
    ~AnalyticsClient();
    AnalyticsClient(const AnalyticsClient&) = delete;
    AnalyticsClient& operator=(const AnalyticsClient&) = delete;

    static AnalyticsClient& attach(engine::Device& device, AnalyticsOptions options = {});
    static AnalyticsClient* of(engine::Device& device);

    // The answer comes at a frame start, never inside the call, unless
    // `owner` has ended by then.
    void CheckAndFixDependenciesAsync(const engine::Lifetime& owner, std::function<void(DependencyStatus)> done);
    void SetAnalyticsCollectionEnabled(bool enabled);
    void SetUserProperty(const std::string& name, const std::string& value);
    void LogEvent(const std::string& name);

    bool collectionAllowed() const;
    void setCollectionAllowed(bool allowed);

    // Events waiting for the collector, those on their way included.
    std::size_t waiting() const { return queue_.size(); }

    static constexpr const char* kQueueFile = "analytics/queue.json";

private:
    void frameStart();
    double idleUntil() const;
    bool readyToSend() const;
    void send();
    void answered(const engine::WebResponse& response);
    void retryLater(const std::string& why);

    engine::Device& device_;
    AnalyticsOptions options_;
    AnalyticsQueue queue_;
    bool enabled_ = false;
    std::map<std::string, std::string> properties_;
    struct Check {
        std::weak_ptr<const char> owner;
        std::function<void(DependencyStatus)> done;
    };
    std::vector<Check> checks_;
    engine::WebTransfer transfer_;
    std::string sendingId_;
    double retryAt_ = 0.0;
    double retryWait_ = 0.0;
    engine::Device::HookId hook_;
};

}  // namespace services
