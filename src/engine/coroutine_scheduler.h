#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/coroutine.h"
#include "engine/idle.h"
#include "engine/time.h"

namespace engine {

class Device;
class Log;
struct DeviceDigest;

namespace detail {

enum class WaitKind { Running, Seconds, NextFrame, EndOfFrame, Until, While, Countdown };

// One started sequence: the outermost coroutine, the innermost one that is
// suspended (where to resume), and what it waits for.
struct Routine {
    CoroutineScheduler* scheduler = nullptr;
    Component* owner = nullptr;
    std::uint64_t id = 0;
    Coroutine::Handle root;
    std::coroutine_handle<> leaf;

    WaitKind wait = WaitKind::Running;
    std::uint64_t waitFrame = 0;  // frame in which the wait began
    double waitStart = 0.0;       // time at which the wait began
    double waitSeconds = 0.0;
    std::function<bool()> predicate;
    float* countdown = nullptr;  // a countdown wait's count, owned by the sequence's owner
    float countdownMark = 0.0f;
    // At least the number of sequences waiting on that count: each of them
    // takes every frame's time off it.
    int countdownWaiters = 0;

    int running = 0;           // > 0 while its code is on the stack
    bool stopRequested = false;
    bool finished = false;
};

}  // namespace detail

// Runs the timed sequences of one device. Each sequence belongs to a
// component; stopping destroys its coroutine frames (and so their locals) at
// once, or, when the sequence stops itself, as soon as it next suspends, so
// that code never resumes on a dead owner.
class CoroutineScheduler {
public:
    CoroutineScheduler(const Time& time, Log& log) : time_(time), log_(log) {}
    ~CoroutineScheduler();
    CoroutineScheduler(const CoroutineScheduler&) = delete;
    CoroutineScheduler& operator=(const CoroutineScheduler&) = delete;

    // Runs the sequence until its first wait, then resumes it from the frame loop.
    CoroutineHandle start(Component& owner, Coroutine sequence);
    void stop(CoroutineHandle handle);
    void stopAllOf(const Component& owner);
    bool isRunning(CoroutineHandle handle) const;

    // Frame phases, called by the device.
    void resumeAfterUpdates();
    void resumeAtEndOfFrame();
    void collect();

    std::size_t liveCount() const { return liveCount_; }

    // For a headless run skipping idle frames (see engine/idle.h): the time
    // from which a frame of `frameStep` may resume a sequence. The conditions
    // of WaitUntil and WaitWhile are asked now: they must depend on state
    // alone, never on the clock, since nothing changes state in a skipped frame.
    // Starting from `until`; `holder`, if given, names the sequence that
    // lowered it.
    double idleUntil(double frameStep, double until = kNoWork, std::string* holder = nullptr) const;
    // Frames skipped by such a run, once the clock and the components have
    // moved past them: countdown waits lose their time as those frames would
    // have taken it. A condition that holds now did not when the frames were
    // skipped, so it read the clock or a per-frame count; that is logged as
    // an error naming the sequence's object.
    void skipFrames(int frames, double frameStep);

    // Used by the wait awaiters.
    void setWait(detail::Routine& routine, detail::WaitKind kind, std::coroutine_handle<> leaf,
                 double seconds = 0.0, std::function<bool()> predicate = {});
    void setCountdown(detail::Routine& routine, std::coroutine_handle<> leaf, float& seconds, float until);

private:
    friend DeviceDigest digestOf(Device& device);

    // Whether the routine resumes now; a countdown wait takes the frame's
    // time off its count on the way.
    bool isDue(detail::Routine& routine, bool endOfFrame);
    // The live routine the handle names, or null.
    detail::Routine* find(CoroutineHandle handle) const;
    void stop(detail::Routine& routine);
    bool conditionHolds(const detail::Routine& routine) const;
    void run(detail::Routine& routine);
    void finish(detail::Routine& routine);
    void sweep(bool endOfFrame);

    const Time& time_;
    Log& log_;
    bool inEndOfFrame_ = false;
    std::uint64_t nextId_ = 1;
    std::vector<std::unique_ptr<detail::Routine>> routines_;  // in start order, so by id
    std::vector<std::unique_ptr<detail::Routine>> spare_;     // finished, for reuse
    std::size_t liveCount_ = 0;
};

}  // namespace engine
