#pragma once

#include <limits>
#include <memory>

namespace engine {
class Device;
}

namespace net {

// Cuts a device's link to the room service the way an outage does: the
// connection breaks at once, both ways, with whatever was on its way, and
// every connection tried until the cut is over fails. It works over any
// transport (the embedded service, a FaultyLink, TCP to a server), which it
// wraps; tests, the simulator and scripts cut links with it.
class LinkCut {
public:
    static constexpr double kUntilMended = std::numeric_limits<double>::infinity();

    // Wraps the device's transport as it is now: install it after choosing
    // one. Once per device; later calls return the same cut.
    static LinkCut& install(engine::Device& device);
    // The device's cut, or null when none is installed.
    static LinkCut* of(engine::Device& device);

    // Breaks the link now, and refuses new ones for `seconds` of the
    // device's clock (0: the next one may open at once).
    void cut(double seconds);
    void mend();
    bool isCut() const;
    // When the last connection through it opened, on the device's clock.
    double lastOpenedAt() const;

    struct State;
    explicit LinkCut(std::shared_ptr<State> state) : state_(std::move(state)) {}

private:
    std::shared_ptr<State> state_;
};

}  // namespace net
