#include "play/echo_timer.h"

#include <algorithm>
#include <cmath>

#include "engine/device.h"
#include "net/call_observer.h"

namespace scopa::sim {

void EchoTimer::attach(engine::Device& device) {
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

Percentiles percentiles(std::vector<double> samples) {
    if (samples.empty()) return {};
    std::sort(samples.begin(), samples.end());
    const auto rank = [&samples](double fraction) {
        const auto index = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(samples.size()))) - 1;
        return samples[std::min(index, samples.size() - 1)];
    };
    return Percentiles{rank(0.50), rank(0.99), samples.back()};
}

}  // namespace scopa::sim
