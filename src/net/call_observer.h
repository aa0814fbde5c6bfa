#pragma once

#include <functional>
#include <string_view>

namespace net {

enum class CallDirection { Sent, Delivered };

// Lets a tool watch a device's remote calls go out and come in, by name,
// without touching the game: the simulator times a move's round trip
// through the service with it. Per device (device.statics<CallObserver>());
// empty, it costs one test per call.
struct CallObserver {
    std::function<void(std::string_view name, CallDirection direction)> onCall;
};

}  // namespace net
