/*
 * Hooks into the device's call observer, queues the time of each move sent, and on a move's
 * delivery takes the oldest queued time as its start.
 */
#include "play/echo_timer.h"

#include "engine/device.h"
#include "net/call_observer.h"

namespace scopa::sim {

void EchoTimer::attach(engine::Device& device) {
    // The callback keeps a pointer to this timer, so the timer must outlive its use by the device.
    device.statics<net::CallObserver>().onCall = [this](std::string_view name, net::CallDirection direction) {
        const auto now = std::chrono::steady_clock::now();
        if (direction == net::CallDirection::Sent && name == "MasterCalledMove") {
            sent_.push_back(now);
        } else if (direction == net::CallDirection::Delivered && name == "RiceviMossa" && !sent_.empty()) {
            samples_.push_back(std::chrono::duration<double, std::milli>(now - sent_.front()).count());
            sent_.pop_front();
        }
    };
}

}  // namespace scopa::sim
