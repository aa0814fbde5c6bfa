#include "engine/coroutine_scheduler.h"

#include <algorithm>
#include <string>

#include "engine/component.h"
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
    auto routine = std::make_unique<detail::Routine>();
    routine->scheduler = this;
    routine->owner = &owner;
    routine->id = nextId_++;
    routine->root = sequence.release();
    if (!routine->root) return {};
    routine->root.promise().routine = routine.get();
    routine->leaf = routine->root;

    detail::Routine& started = *routine;
    routines_.push_back(std::move(routine));
    byId_.emplace(started.id, &started);
    ++owner.coroutineCount_;
    const CoroutineHandle handle{started.id};
    run(started);
    return handle;
}

void CoroutineScheduler::setWait(detail::Routine& routine, detail::WaitKind kind, std::coroutine_handle<> leaf,
                                 double seconds, std::function<bool()> predicate) {
    routine.leaf = leaf;
    routine.wait = kind;
    routine.waitFrame = time_.frameCount;
    routine.waitStart = time_.time;
    routine.waitSeconds = seconds;
    routine.predicate = std::move(predicate);
    // An end-of-frame wait begun during the end-of-frame phase means the next one.
    if (kind == detail::WaitKind::EndOfFrame && inEndOfFrame_) routine.waitFrame = time_.frameCount + 1;
}

bool CoroutineScheduler::isDue(const detail::Routine& r, bool endOfFrame) const {
    using detail::WaitKind;
    if (r.finished || r.running > 0) return false;
    if (endOfFrame) return r.wait == WaitKind::EndOfFrame && time_.frameCount >= r.waitFrame;
    if (time_.frameCount <= r.waitFrame) return false;
    switch (r.wait) {
        case WaitKind::Seconds: return time_.time - r.waitStart + kTimeTolerance >= r.waitSeconds;
        case WaitKind::NextFrame: return true;
        case WaitKind::Until: return r.predicate();
        case WaitKind::While: return !r.predicate();
        case WaitKind::Running:
        case WaitKind::EndOfFrame: return false;
    }
    return false;
}

void CoroutineScheduler::run(detail::Routine& routine) {
    routine.wait = detail::WaitKind::Running;
    routine.predicate = nullptr;
    ++routine.running;
    routine.leaf.resume();
    --routine.running;
    if (routine.running > 0) return;
    if (routine.finished) {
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
        finish(routine);
    }
}

void CoroutineScheduler::finish(detail::Routine& routine) {
    if (!routine.root) return;
    // Destroying the outermost frame destroys every awaited inner sequence
    // with it, since each lives as a temporary of the frame awaiting it.
    auto root = std::exchange(routine.root, {});
    routine.finished = true;
    routine.predicate = nullptr;
    byId_.erase(routine.id);
    --routine.owner->coroutineCount_;
    root.destroy();
}

void CoroutineScheduler::stop(CoroutineHandle handle) {
    auto it = byId_.find(handle.id);
    if (it == byId_.end()) return;
    detail::Routine& routine = *it->second;
    if (routine.running > 0) {
        routine.stopRequested = true;
    } else {
        finish(routine);
    }
}

void CoroutineScheduler::stopAllOf(const Component& owner) {
    if (owner.coroutineCount_ == 0) return;
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        detail::Routine& routine = *routines_[i];
        if (routine.owner == &owner && routine.root) stop(CoroutineHandle{routine.id});
    }
}

bool CoroutineScheduler::isRunning(CoroutineHandle handle) const { return byId_.contains(handle.id); }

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

void CoroutineScheduler::resumeAfterUpdates() { sweep(false); }

void CoroutineScheduler::resumeAtEndOfFrame() { sweep(true); }

void CoroutineScheduler::collect() {
    std::erase_if(routines_, [](const auto& routine) { return !routine->root; });
}

}  // namespace engine
