#pragma once

#include <span>

namespace scopa::app {

// What one device tells the window loop about its coming frames, on its
// own clock.
struct DeviceOutlook {
    double now = 0.0;
    // Device::workUntil: before it the device's frames would only draw.
    double workUntil = 0.0;
    // When what its window draws last changed, and when it would change by
    // the clock alone (Window::changedAt, redrawAt). A device without a
    // window stands still and never redraws.
    double changedAt = 0.0;
    double redrawAt = 0.0;
};

// A picture unchanged for this long stands still: a fade that moves its
// colour by less than a shade a frame still changes it within this time.
inline constexpr double kStillSeconds = 0.25;

// How long the loop may wait for input before any device needs a frame:
// while no device has work and every window's picture stands still, the
// frames in between would draw what the screen already shows. Zero when a
// frame is needed now, at most `longest`.
double restSeconds(std::span<const DeviceOutlook> devices, double frameStep, double longest);

// The frames of `frameStep` that `slept` seconds of rest stand for, and
// that every device may skip: none that would end at or after a device's
// work.
int framesRested(std::span<const DeviceOutlook> devices, double frameStep, double slept);

}  // namespace scopa::app
