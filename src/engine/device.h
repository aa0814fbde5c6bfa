#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/coroutine_scheduler.h"
#include "engine/facts.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/scene_manager.h"
#include "engine/statics.h"
#include "engine/templates.h"
#include "engine/time.h"
#include "engine/world.h"

namespace engine {

struct DeviceDigest;

struct DeviceOptions {
    // Names the device in its log lines and its default data folder.
    std::string name = "device";
    // Unset draws a seed from the system, so that real play varies.
    std::optional<std::uint64_t> seed;
    FilesOptions files;
    FactsOptions facts;
    double fixedDeltaTime = 0.02;
};

// One running copy of the game: clock, scenes and objects, preferences,
// random generator, log and the per-device statics. Nothing here is shared
// between two devices of one process.
class Device {
public:
    using HookId = int;

    explicit Device(DeviceOptions options = {});
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // The device whose frame or callback is running on this thread, or null.
    static Device* current();

    // Runs one frame of `deltaTime` seconds: scene changes, frame-start hooks
    // (where the room service delivers what it received), Starts, fixed
    // updates, updates, timed sequences, drawing, end-of-frame sequences,
    // then deferred destruction.
    void step(double deltaTime);

    // For headless runs on a fixed step that skip the frames in which nothing
    // would happen (see engine/idle.h). The earliest time at which a frame of
    // `frameStep` may have work on this device: a scene change, a frame-start
    // hook with something to deliver, a Start, a destruction, an Update, a
    // timed sequence. Work that only changes what is drawn does not count;
    // a device that draws always needs its next frame.
    // With `holder`, also names the part that holds the earliest time.
    double idleUntil(double frameStep, std::string* holder = nullptr);
    // The same, leaving the drawing out: when the frames of a device with a
    // window would only draw. The window skips them while what it draws is
    // still (see the program's frame loop).
    double workUntil(double frameStep, std::string* holder = nullptr);
    // Moves the device over `frames` frames of `frameStep` without running
    // them, leaving it as running them would have: the clock and frame count,
    // the fixed-update time, countdown waits and the counts components keep
    // per frame. Only for frames that end before workUntil(), and for a
    // device that draws only while its picture stands still.
    void skipFrames(int frames, double frameStep);

    const Time& time() const { return time_; }
    const std::string& name() const { return options_.name; }
    Log& log() { return log_; }
    Random& random() { return random_; }
    Files& files() { return files_; }
    Facts& facts() { return facts_; }
    // Opened on first use, from the device's data folder.
    Prefs& prefs();
    World& world() { return world_; }
    SceneManager& scenes() { return scenes_; }
    Templates& templates() { return templates_; }
    CoroutineScheduler& coroutines() { return coroutines_; }

    template <class T>
    T& statics() {
        return statics_.get<T>();
    }

    // Shorthands for the world's and the templates' most used calls.
    GameObject& createObject(std::string name, GameObject* parent = nullptr) {
        return world_.createObject(std::move(name), parent);
    }
    void destroy(GameObject& object) { world_.destroy(object); }
    // Builds a registered template; null (logged) when none has that name.
    GameObject* instantiate(std::string_view templateName);

    // `idleUntil`, if given, tells when the hook next has something to do
    // (see idleUntil above); without it every frame counts as busy.
    HookId addFrameStartHook(std::function<void()> hook, std::function<double()> idleUntil = {});
    void removeFrameStartHook(HookId id);
    // The window backend draws here; headless devices leave it empty.
    void setDrawHook(std::function<void()> hook) { draw_ = std::move(hook); }

private:
    friend class CurrentDeviceScope;
    friend DeviceDigest digestOf(Device& device);

    struct FrameStartHook {
        HookId id;
        std::function<void()> run;
        std::function<double()> idleUntil;
    };

    void advanceClock(double deltaTime);
    // Takes the frame's time into the fixed-update time: how many fixed
    // updates are due.
    int fixedStepsDue(double deltaTime);

    DeviceOptions options_;
    Log log_;
    Random random_;
    Time time_;
    Files files_;
    Facts facts_;
    std::unique_ptr<Prefs> prefs_;
    Statics statics_;
    CoroutineScheduler coroutines_;
    World world_;
    SceneManager scenes_;
    Templates templates_;
    double fixedAccumulator_ = 0.0;
    HookId nextHookId_ = 1;
    std::vector<FrameStartHook> frameStartHooks_;
    std::function<void()> draw_;
};

// Makes a device current for the code run in its scope (a frame, or a
// callback delivered to the device from outside its frame).
class CurrentDeviceScope {
public:
    explicit CurrentDeviceScope(Device& device);
    ~CurrentDeviceScope();
    CurrentDeviceScope(const CurrentDeviceScope&) = delete;
    CurrentDeviceScope& operator=(const CurrentDeviceScope&) = delete;

private:
    Device* previous_;
};

}  // namespace engine
