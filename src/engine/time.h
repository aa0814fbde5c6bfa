#pragma once

#include <chrono>
#include <cstdint>

namespace engine {

// What every component and timed sequence sees of the clock during a frame.
// It is sampled once at the start of the frame and stays the same until the
// next one, so that every reader in a frame agrees on "now".
struct Time {
    double deltaTime = 0.0;        // seconds since the previous frame
    double time = 0.0;             // seconds since the device started
    std::uint64_t frameCount = 0;  // frames run so far; 0 before the first
    double fixedDeltaTime = 0.02;  // step of the fixed updates
};

// A clock for tests and simulation: every frame lasts exactly `step`.
class VirtualClock {
public:
    explicit VirtualClock(double step = 1.0 / 60.0) : step_(step) {}
    double next() const { return step_; }
    double step() const { return step_; }

private:
    double step_;
};

// A clock for the window: real elapsed time, capped so that a stall (a
// debugger, a dragged window) does not turn into one enormous frame that
// teleports every moving card.
class RealClock {
public:
    explicit RealClock(double maxStep = 0.1) : maxStep_(maxStep), last_(std::chrono::steady_clock::now()) {}

    double next() {
        const auto now = std::chrono::steady_clock::now();
        const double elapsed = std::chrono::duration<double>(now - last_).count();
        last_ = now;
        return elapsed < maxStep_ ? elapsed : maxStep_;
    }

private:
    double maxStep_;
    std::chrono::steady_clock::time_point last_;
};

}  // namespace engine
