/*
 * Drives one device's frames. step() moves the clock, then runs scene changes, frame-start hooks,
 * object updates and coroutines in a fixed order; workUntil() and skipFrames() let a runner pass
 * over frames that would do nothing. Both paths go through advanceClock() and fixedStepsDue(), so
 * skipped time adds up as run time does. A thread-local pointer, set by CurrentDeviceScope, tells
 * callbacks which device they run for.
 */
#include "engine/device.h"

#include <algorithm>
#include <cassert>
#include <random>
#include <string>

#include "engine/idle.h"

namespace engine {
namespace {

thread_local Device* currentDevice = nullptr;

// Bounds the fixed updates of one long frame, so that a stall is not paid
// back with a burst of catch-up steps.
constexpr int kMaxFixedStepsPerFrame = 8;

std::uint64_t systemSeed() {
    std::random_device source;
    return (static_cast<std::uint64_t>(source()) << 32) ^ source();
}

FilesOptions withProfile(FilesOptions files, const std::string& deviceName) {
    if (files.profile.empty()) files.profile = deviceName;
    return files;
}

}  // namespace

// Members are built in the order the class declares them, not the order written here: options_ and
// log_ must stay declared ahead of the members that take them.
Device::Device(DeviceOptions options)
    : options_(std::move(options)),
      log_(options_.name),
      random_(options_.seed.value_or(systemSeed())),
      files_(withProfile(options_.files, options_.name), log_),
      facts_(options_.facts, log_),
      coroutines_(time_, log_),
      world_(*this, coroutines_, log_),
      scenes_(*this, world_, log_) {
    time_.fixedDeltaTime = options_.fixedDeltaTime;
}

Device::~Device() {
    // Makes the device current so that OnDestroy code can find it through Device::current().
    CurrentDeviceScope scope(*this);
    // Objects first: their OnDestroy may still read statics and preferences.
    world_.destroyAll();
    statics_.clear();
}

Device* Device::current() { return currentDevice; }

Prefs& Device::prefs() {
    if (!prefs_) prefs_ = std::make_unique<Prefs>(files_.persistentDataPath() / "prefs.json", log_, files_.durable());
    return *prefs_;
}

GameObject* Device::instantiate(std::string_view templateName) {
    const Templates::Builder* build = templates_.find(templateName);
    if (!build) {
        log_.error("no template named '" + std::string(templateName) + "'");
        return nullptr;
    }
    return &(*build)(*this);
}

Device::HookId Device::addFrameStartHook(std::function<void()> hook, std::function<double()> idleUntil) {
    frameStartHooks_.push_back({nextHookId_, std::move(hook), std::move(idleUntil)});
    return nextHookId_++;
}

void Device::removeFrameStartHook(HookId id) {
    for (FrameStartHook& hook : frameStartHooks_) {
        // Blanked, not erased: step() may be walking the vector by index, and erases blank entries
        // once its loop is over.
        if (hook.id == id) hook = {id, nullptr, nullptr};
    }
}

void Device::advanceClock(double deltaTime) {
    time_.deltaTime = deltaTime;
    time_.time += deltaTime;
    ++time_.frameCount;
}

// Carries the remainder from frame to frame. With a step of 0.02, a frame of 0.05 gives 2 steps
// and leaves 0.01; the next 0.05 makes 0.06 and gives 3. The 1e-9 absorbs rounding that would
// otherwise put a step off by a frame.
int Device::fixedStepsDue(double deltaTime) {
    fixedAccumulator_ += deltaTime;
    int steps = 0;
    for (; fixedAccumulator_ + 1e-9 >= time_.fixedDeltaTime; ++steps) {
        if (steps == kMaxFixedStepsPerFrame) {
            // A ninth step is due: the whole backlog is dropped, so a frame of 1 second runs 8
            // steps of 0.02 and not 50.
            fixedAccumulator_ = 0.0;
            break;
        }
        fixedAccumulator_ -= time_.fixedDeltaTime;
    }
    return steps;
}

double Device::idleUntil(double frameStep, std::string* holder) {
    if (!draw_) return workUntil(frameStep, holder);
    if (holder) *holder = "the window's drawing";
    return kNextFrame;
}

double Device::workUntil(double frameStep, std::string* holder) {
    const auto held = [holder](const char* by) {
        if (holder) *holder = by;
        return kNextFrame;
    };
    if (scenes_.isLoading()) return held("a scene load");
    if (world_.hasFrameWork()) return held("a Start or a destruction");
    CurrentDeviceScope scope(*this);
    // Anything before the next frame's time means that frame is needed.
    const double soonest = time_.time + frameStep;
    // Lowered by each hook that is due earlier, then handed to the world and the coroutines. The
    // search ends as soon as it falls before `soonest`, since the next frame is then needed
    // whatever the rest would answer.
    double until = kNoWork;
    for (std::size_t i = 0; i < frameStartHooks_.size(); ++i) {
        const FrameStartHook& hook = frameStartHooks_[i];
        if (!hook.run) continue;
        const double hookUntil = hook.idleUntil ? hook.idleUntil() : kNextFrame;
        if (hookUntil >= until) continue;
        until = hookUntil;
        if (holder) *holder = "frame-start hook " + std::to_string(i) + (hook.idleUntil ? "" : " (it cannot tell)");
        if (until < soonest) return until;
    }
    until = world_.updatesIdleUntil(frameStep, soonest, until, holder);
    if (until < soonest) return until;
    return coroutines_.idleUntil(frameStep, until, holder);
}

void Device::skipFrames(int frames, double frameStep) {
    if (frames <= 0) return;
    assert(framesBefore(time_.time, workUntil(frameStep), frameStep, frames) == frames &&
           "a skipped frame would have had work");
    CurrentDeviceScope scope(*this);
    // Added frame by frame rather than multiplied out, so the clock rounds as it would in step().
    // The number of fixed steps due is dropped; only the remainder is kept.
    for (int i = 0; i < frames; ++i) {
        advanceClock(frameStep);
        fixedStepsDue(frameStep);
    }
    world_.skipUpdates(frames, frameStep);
    coroutines_.skipFrames(frames, frameStep);
}

void Device::step(double deltaTime) {
    CurrentDeviceScope scope(*this);
    advanceClock(deltaTime);

    scenes_.advance();
    // Hooks added by a hook run from the next frame; removed ones are skipped.
    const std::size_t hookCount = frameStartHooks_.size();
    for (std::size_t i = 0; i < hookCount; ++i) {
        // A copy: the hook may add hooks and so move the one being run.
        if (auto hook = frameStartHooks_[i].run) hook();
    }
    std::erase_if(frameStartHooks_, [](const FrameStartHook& hook) { return !hook.run; });

    world_.runStarts();
    for (int steps = fixedStepsDue(deltaTime); steps > 0; --steps) world_.runFixedUpdates();
    world_.runUpdates();
    coroutines_.resumeAfterUpdates();
    if (draw_) draw_();
    coroutines_.resumeAtEndOfFrame();
    world_.flushDestroyed();
    coroutines_.collect();
}

// Scopes nest: a callback for one device inside another's frame puts the outer device back when it
// ends, so scopes must end in reverse order.
CurrentDeviceScope::CurrentDeviceScope(Device& device) : previous_(currentDevice) { currentDevice = &device; }

CurrentDeviceScope::~CurrentDeviceScope() { currentDevice = previous_; }

}  // namespace engine
