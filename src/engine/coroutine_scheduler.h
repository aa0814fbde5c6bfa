#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/coroutine.h"
#include "engine/time.h"

namespace engine {

class Log;

namespace detail {

enum class WaitKind { Running, Seconds, NextFrame, EndOfFrame, Until, While };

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

    std::size_t liveCount() const { return byId_.size(); }

    // Used by the wait awaiters.
    void setWait(detail::Routine& routine, detail::WaitKind kind, std::coroutine_handle<> leaf,
                 double seconds = 0.0, std::function<bool()> predicate = {});

private:
    bool isDue(const detail::Routine& routine, bool endOfFrame) const;
    void run(detail::Routine& routine);
    void finish(detail::Routine& routine);
    void sweep(bool endOfFrame);

    const Time& time_;
    Log& log_;
    bool inEndOfFrame_ = false;
    std::uint64_t nextId_ = 1;
    std::vector<std::unique_ptr<detail::Routine>> routines_;  // in start order
    std::unordered_map<std::uint64_t, detail::Routine*> byId_;
};

}  // namespace engine
