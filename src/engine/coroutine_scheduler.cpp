/*
 * Keeps the started sequences in start order and resumes those that are due, once after the
 * updates and once at the end of the frame. A resumed sequence runs until it registers its next
 * wait through setWait or setCountdown, or finishes. Ending one destroys its frame at once but
 * leaves its entry in the list with a null root, until collect moves it to the spares. For runs
 * that skip idle frames, idleUntil tells how far the clock may jump and skipFrames then brings the
 * countdowns up to date.
 */
#include "engine/coroutine_scheduler.h"

#include <algorithm>
#include <string>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/idle.h"
#include "engine/log.h"

namespace engine {
namespace {

// Summed frame steps drift by a few ulps (0.1 + 0.1 + 0.1 > 0.3); a wait
// must not slip a whole frame because of it.
constexpr double kTimeTolerance = 1e-9;

}  // namespace

CoroutineScheduler::~CoroutineScheduler() {
    for (auto& routine : routines_) {
        if (!routine->finished && routine->root) routine->root.destroy();
    }
}

CoroutineHandle CoroutineScheduler::start(Component& owner, Coroutine sequence) {
    Coroutine::Handle root = sequence.release();
    if (!root) return {};
    // Finished routines are reused: a table starts a sequence every few frames.
    std::unique_ptr<detail::Routine> routine;
    if (spare_.empty()) {
        routine = std::make_unique<detail::Routine>();
    } else {
        routine = std::move(spare_.back());
        spare_.pop_back();
        *routine = detail::Routine{};
    }
    routine->scheduler = this;
    routine->owner = &owner;
    // Ids are not reused even though routines are, so an old handle cannot reach a newer sequence.
    routine->id = nextId_++;
    routine->root = root;
    routine->root.promise().routine = routine.get();
    routine->leaf = routine->root;

    detail::Routine& started = *routine;
    // The entry must be in the list before it runs: its body may start other sequences, which get
    // higher ids and must come after it, or stop itself by handle. The reference stays good as the
    // list grows, because the list holds pointers.
    routines_.push_back(std::move(routine));
    ++liveCount_;
    ++owner.coroutineCount_;
    const CoroutineHandle handle{started.id};
    run(started);
    return handle;
}

void CoroutineScheduler::setWait(detail::Routine& routine, detail::WaitKind kind, std::coroutine_handle<> leaf,
                                 double seconds, std::function<bool()> predicate) {
    routine.leaf = leaf;
    routine.wait = kind;
    // The frame is recorded so that isDue can refuse to resume in the frame where the wait began.
    routine.waitFrame = time_.frameCount;
    routine.waitStart = time_.time;
    routine.waitSeconds = seconds;
    routine.predicate = std::move(predicate);
    // An end-of-frame wait begun during the end-of-frame phase means the next one.
    if (kind == detail::WaitKind::EndOfFrame && inEndOfFrame_) routine.waitFrame = time_.frameCount + 1;
}

void CoroutineScheduler::setCountdown(detail::Routine& routine, std::coroutine_handle<> leaf, float& seconds,
                                      float until) {
    setWait(routine, detail::WaitKind::Countdown, leaf);
    routine.countdown = &seconds;
    routine.countdownMark = until;
    // Two moves scheduled on one card share its countdown and run it down
    // twice as fast. The count is kept high when a waiter leaves, which only
    // makes the end look nearer than it is.
    routine.countdownWaiters = 1;
    for (const auto& other : routines_) {
        if (other.get() == &routine || !other->root || other->wait != detail::WaitKind::Countdown ||
            other->countdown != &seconds)
            continue;
        // Both sides are raised so that all waiters agree: when a third joins two that each hold
        // 2, they go to 3 and the newcomer counts from 1 to 3.
        ++other->countdownWaiters;
        ++routine.countdownWaiters;
    }
}

bool CoroutineScheduler::conditionHolds(const detail::Routine& r) const {
    return r.wait == detail::WaitKind::Until ? r.predicate() : !r.predicate();
}

bool CoroutineScheduler::isDue(detail::Routine& r, bool endOfFrame) {
    using detail::WaitKind;
    if (r.finished || r.running > 0) return false;
    if (endOfFrame) return r.wait == WaitKind::EndOfFrame && time_.frameCount >= r.waitFrame;
    // A wait begun in frame 10 is first checked in frame 11, even one of 0 seconds.
    if (time_.frameCount <= r.waitFrame) return false;
    switch (r.wait) {
        case WaitKind::Seconds: return time_.time - r.waitStart + kTimeTolerance >= r.waitSeconds;
        case WaitKind::NextFrame: return true;
        case WaitKind::Until:
        case WaitKind::While: return conditionHolds(r);
        // This check also takes the time off, so it must be made just once per frame and waiter.
        // From 0.5 down to 0 with steps of 0.25, the count reads 0.25, then 0, and the wait ends
        // on the second frame.
        case WaitKind::Countdown:
            *r.countdown -= static_cast<float>(time_.deltaTime);
            return *r.countdown <= r.countdownMark;
        case WaitKind::Running:
        case WaitKind::EndOfFrame: return false;
    }
    return false;
}

void CoroutineScheduler::run(detail::Routine& routine) {
    // The old wait is cleared before resuming, because the resumed code may set a new one that
    // must not be overwritten afterwards.
    routine.wait = detail::WaitKind::Running;
    routine.predicate = nullptr;
    routine.countdown = nullptr;
    // While this is above zero the frame is executing and must not be destroyed, so stop only
    // leaves a request.
    ++routine.running;
    routine.leaf.resume();
    --routine.running;
    if (routine.running > 0) return;
    if (routine.finished) {
        // The error lives in the root frame and is logged before finish destroys it. An exception
        // ends its own sequence and does not reach the frame loop.
        if (auto error = routine.root.promise().error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                log_.error(std::string("timed sequence ended by an exception: ") + e.what());
            } catch (...) {
                log_.error("timed sequence ended by an unknown exception");
            }
        }
        finish(routine);
    } else if (routine.stopRequested) {
        // A stop requested while the body ran takes effect here, once it has suspended; the wait
        // it has just set is dropped.
        finish(routine);
    }
}

void CoroutineScheduler::finish(detail::Routine& routine) {
    if (!routine.root) return;
    // Destroying the outermost frame destroys every awaited inner sequence
    // with it, since each lives as a temporary of the frame awaiting it.
    auto root = std::exchange(routine.root, {});
    // The bookkeeping is done before root.destroy(), which runs the destructors of the sequence's
    // locals. If they call stop, the null root shows that there is nothing left to end.
    routine.finished = true;
    routine.predicate = nullptr;
    --liveCount_;
    --routine.owner->coroutineCount_;
    root.destroy();
}

detail::Routine* CoroutineScheduler::find(CoroutineHandle handle) const {
    // Ids grow in start order, and so does the list.
    const auto it = std::lower_bound(routines_.begin(), routines_.end(), handle.id,
                                     [](const auto& routine, std::uint64_t id) { return routine->id < id; });
    // An ended sequence stays listed until collect, so a null root also counts as not found.
    if (it == routines_.end() || (*it)->id != handle.id || !(*it)->root) return nullptr;
    return it->get();
}

void CoroutineScheduler::stop(CoroutineHandle handle) {
    if (detail::Routine* routine = find(handle)) stop(*routine);
}

void CoroutineScheduler::stop(detail::Routine& routine) {
    if (routine.running > 0) {
        routine.stopRequested = true;
    } else {
        finish(routine);
    }
}

void CoroutineScheduler::stopAllOf(const Component& owner) {
    if (owner.coroutineCount_ == 0) return;
    // Walks by index because ending a sequence can run destructors that append to the list.
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        detail::Routine& routine = *routines_[i];
        if (routine.owner == &owner && routine.root) stop(routine);
    }
}

bool CoroutineScheduler::isRunning(CoroutineHandle handle) const { return find(handle) != nullptr; }

void CoroutineScheduler::sweep(bool endOfFrame) {
    inEndOfFrame_ = endOfFrame;
    // Sequences started during the sweep are appended and checked too; they
    // only began waiting this frame, so none of them is due before the next.
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        detail::Routine& routine = *routines_[i];
        if (routine.root && isDue(routine, endOfFrame)) run(routine);
    }
    inEndOfFrame_ = false;
}

// Returns the earliest time before `until` at which a sequence may have work, or `until` itself,
// and names the sequence in `holder`. With `until` at 12, a 3 second wait begun at 5 lowers it to
// just under 8; a countdown ending at 9 then changes nothing.
double CoroutineScheduler::idleUntil(double frameStep, double until, std::string* holder) const {
    using detail::WaitKind;
    for (const auto& routine : routines_) {
        const detail::Routine& r = *routine;
        if (!r.root || r.finished) continue;
        double next = kNoWork;
        switch (r.wait) {
            case WaitKind::Seconds: next = r.waitStart + r.waitSeconds - kTimeTolerance; break;
            case WaitKind::Countdown:
                next = countDownReachesAt(time_.time, *r.countdown, r.countdownMark, frameStep, r.countdownWaiters);
                break;
            case WaitKind::Until:
            case WaitKind::While:
                // A condition that does not hold now sets no limit, since only other work is
                // expected to change it.
                if (conditionHolds(r)) next = kNextFrame;
                break;
            case WaitKind::NextFrame:
            case WaitKind::EndOfFrame:
            case WaitKind::Running: next = kNextFrame; break;
        }
        if (next >= until) continue;
        until = next;
        if (holder) *holder = "a timed sequence of " + r.owner->describe();
        // Nothing can come sooner than the next frame, so the search ends.
        if (until == kNextFrame) return until;
    }
    return until;
}

void CoroutineScheduler::skipFrames(int frames, double frameStep) {
    using detail::WaitKind;
    for (const auto& routine : routines_) {
        detail::Routine& r = *routine;
        if (!r.root || r.finished) continue;
        // Each waiter takes the frames off by itself, so two on one count run it down twice, as
        // isDue would. Waits in seconds need no change, as they compare the clock with their
        // start.
        if (r.wait == WaitKind::Countdown) *r.countdown = countDown(*r.countdown, frames, frameStep);
    }
    // No condition held when the frames were skipped, or none would have been.
    for (const auto& routine : routines_) {
        const detail::Routine& r = *routine;
        if (!r.root || r.finished || (r.wait != WaitKind::Until && r.wait != WaitKind::While)) continue;
        if (conditionHolds(r)) {
            log_.error("a timed sequence of " + r.owner->describe() +
                       " waits on a condition that changed while idle frames were skipped: a condition must "
                       "not read the clock (wait with WaitSeconds or WaitCountdown for that)");
        }
    }
}

void CoroutineScheduler::resumeAfterUpdates() { sweep(false); }

void CoroutineScheduler::resumeAtEndOfFrame() { sweep(true); }

// Closes the gaps in place and keeps the order, on which the binary search in find depends. With
// A, an ended entry and C, A stays, the ended one goes to the spares, C moves to slot 1 and the
// list shrinks to 2. It must not run during a sweep, whose index would then point at the wrong
// entry.
void CoroutineScheduler::collect() {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        if (!routines_[i]->root) {
            spare_.push_back(std::move(routines_[i]));
        } else if (kept++ != i) {
            routines_[kept - 1] = std::move(routines_[i]);
        }
    }
    routines_.resize(kept);
}

}  // namespace engine
