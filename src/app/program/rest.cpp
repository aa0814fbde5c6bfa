/*
 * Works out how long the window loop may wait and, afterwards, how many frames the wait stood for.
 * The loop calls restSeconds first, then framesRested with the time really slept, which input may
 * have cut short.
 */
#include "app/program/rest.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/idle.h"

namespace scopa::app {

double restSeconds(std::span<const DeviceOutlook> devices, double frameStep, double longest) {
    double rest = longest;
    for (const DeviceOutlook& device : devices) {
        if (device.now - device.changedAt < kStillSeconds) return 0.0;
        rest = std::min({rest, device.workUntil - device.now, device.redrawAt - device.now});
    }
    // Less than a frame of rest is no rest: the next frame is due anyway.
    return rest > frameStep ? rest : 0.0;
}

int framesRested(std::span<const DeviceOutlook> devices, double frameStep, double slept) {
    // The cap applies while the count is still a double, since converting one beyond int's range
    // is undefined.
    constexpr int kMost = std::numeric_limits<int>::max() / 2;
    int frames = static_cast<int>(std::min(std::floor(slept / frameStep), static_cast<double>(kMost)));
    for (const DeviceOutlook& device : devices) {
        frames = engine::framesBefore(device.now, device.workUntil, frameStep, frames);
    }
    return std::max(frames, 0);
}

}  // namespace scopa::app
