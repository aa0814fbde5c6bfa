#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "engine/device.h"
#include "engine/ref.h"
#include "engine/web_request.h"

namespace engine {

class WebClient;

namespace detail {
struct WebJob;
}

// The caller's hold on one request sent with WebClient::send. The request
// lives as long as its hold: destroying the hold (with the timed sequence or
// the component that keeps it) or calling cancel() stops the transfer at
// once. Read it from the frame loop only, like everything of a device.
class WebTransfer {
public:
    WebTransfer() = default;
    WebTransfer(WebTransfer&& other) noexcept;
    WebTransfer& operator=(WebTransfer&& other) noexcept;
    WebTransfer(const WebTransfer&) = delete;
    WebTransfer& operator=(const WebTransfer&) = delete;
    ~WebTransfer();

    // True when it holds a request, finished or not.
    explicit operator bool() const { return job_ != nullptr; }
    // Finished in any way, cancelled included; an empty hold is done.
    bool isDone() const;
    const WebResponse& response() const;
    WebProgress progress() const;
    void cancel();

private:
    friend class WebClient;
    explicit WebTransfer(std::shared_ptr<detail::WebJob> job) : job_(std::move(job)) {}
    std::shared_ptr<detail::WebJob> job_;
};

// A device's web requests: many at once on one libcurl multi handle that the
// device polls at the start of each frame, as it does its room connection.
// No thread of ours and no lock: transfers advance only inside the poll, and
// every answer is handed over there, on the frame loop. A request sent during
// a frame starts moving at the next frame start; none ever completes inside
// send().
class WebClient {
public:
    using Callback = std::function<void(const WebResponse&)>;

    explicit WebClient(Device& device);
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    // For a timed sequence: keep the hold, wait until it is done, read it.
    WebTransfer send(WebRequest request);
    // For callers that want a callback: `done` runs once, on the frame loop,
    // unless `owner` (a component's or object's lifetime) ends first, which
    // cancels the request silently.
    void send(WebRequest request, const Lifetime& owner, Callback done);

    // Requests under way.
    std::size_t activeCount() const { return active_.size(); }
    // Advances every transfer and hands over the finished ones. The device's
    // frame start calls it; a frame with nothing under way costs nothing.
    void poll();

private:
    friend class WebTransfer;

    std::shared_ptr<detail::WebJob> start(WebRequest request);
    void cancel(detail::WebJob& job);
    void detach(detail::WebJob& job);

    Device& device_;
    void* multi_;
    Device::HookId frameStartHook_;
    std::vector<std::shared_ptr<detail::WebJob>> active_;
};

// The device's client, made on first use.
WebClient& webClient(Device& device);

}  // namespace engine
