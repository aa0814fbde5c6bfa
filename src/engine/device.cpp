#include "engine/device.h"

#include <random>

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
    if (files.profile == FilesOptions{}.profile) files.profile = deviceName;
    return files;
}

}  // namespace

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
    CurrentDeviceScope scope(*this);
    // Objects first: their OnDestroy may still read statics and preferences.
    world_.destroyAll();
    statics_.clear();
}

Device* Device::current() { return currentDevice; }

Prefs& Device::prefs() {
    if (!prefs_) prefs_ = std::make_unique<Prefs>(files_.persistentDataPath() / "prefs.json", log_);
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

Device::HookId Device::addFrameStartHook(std::function<void()> hook) {
    frameStartHooks_.emplace_back(nextHookId_, std::move(hook));
    return nextHookId_++;
}

void Device::removeFrameStartHook(HookId id) {
    for (auto& [hookId, hook] : frameStartHooks_) {
        if (hookId == id) hook = nullptr;
    }
}

void Device::step(double deltaTime) {
    CurrentDeviceScope scope(*this);
    time_.deltaTime = deltaTime;
    time_.time += deltaTime;
    ++time_.frameCount;

    scenes_.advance();
    // Hooks added by a hook run from the next frame; removed ones are skipped.
    const std::size_t hookCount = frameStartHooks_.size();
    for (std::size_t i = 0; i < hookCount; ++i) {
        // A copy: the hook may add hooks and so move the one being run.
        if (auto hook = frameStartHooks_[i].second) hook();
    }
    std::erase_if(frameStartHooks_, [](const auto& entry) { return !entry.second; });

    world_.runStarts();
    fixedAccumulator_ += deltaTime;
    for (int steps = 0; fixedAccumulator_ + 1e-9 >= time_.fixedDeltaTime; ++steps) {
        if (steps == kMaxFixedStepsPerFrame) {
            fixedAccumulator_ = 0.0;
            break;
        }
        world_.runFixedUpdates();
        fixedAccumulator_ -= time_.fixedDeltaTime;
    }
    world_.runUpdates();
    coroutines_.resumeAfterUpdates();
    if (draw_) draw_();
    coroutines_.resumeAtEndOfFrame();
    world_.flushDestroyed();
    coroutines_.collect();
}

CurrentDeviceScope::CurrentDeviceScope(Device& device) : previous_(currentDevice) { currentDevice = &device; }

CurrentDeviceScope::~CurrentDeviceScope() { currentDevice = previous_; }

}  // namespace engine
