/*
 * Passes control between nested sequences and hands each wait to the scheduler. Awaiting a
 * sequence links it to its parent and jumps into it; finishing jumps back to the parent, or marks
 * the whole routine finished at the outermost level. The routine's leaf follows these jumps, so it
 * names the innermost frame, the one to resume.
 */
#include "engine/coroutine.h"

#include "engine/coroutine_scheduler.h"

namespace engine {

Coroutine& Coroutine::operator=(Coroutine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Coroutine::~Coroutine() {
    if (handle_) handle_.destroy();
}

std::coroutine_handle<> Coroutine::await_suspend(Handle parent) noexcept {
    auto& child = handle_.promise();
    // The child learns its routine only here, and its own waits reach the scheduler through it, so
    // this must precede the jump.
    child.routine = parent.promise().routine;
    child.continuation = parent;
    child.routine->leaf = handle_;
    return handle_;
}

void Coroutine::await_resume() {
    // Rethrowing here lets the awaiting sequence catch a failure of the inner one.
    if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
}

namespace detail {

std::coroutine_handle<> FinalAwaiter::await_suspend(Coroutine::Handle finished) noexcept {
    auto& promise = finished.promise();
    if (promise.continuation) {
        promise.routine->leaf = promise.continuation;
        return promise.continuation;
    }
    // The outermost frame stays suspended at its end, so its stored error can still be read before
    // the frame is destroyed.
    promise.routine->finished = true;
    return std::noop_coroutine();
}

}  // namespace detail

void WaitSeconds::await_suspend(Coroutine::Handle h) const {
    auto& routine = *h.promise().routine;
    routine.scheduler->setWait(routine, detail::WaitKind::Seconds, h, seconds);
}

void NextFrame::await_suspend(Coroutine::Handle h) const {
    auto& routine = *h.promise().routine;
    routine.scheduler->setWait(routine, detail::WaitKind::NextFrame, h);
}

void EndOfFrame::await_suspend(Coroutine::Handle h) const {
    auto& routine = *h.promise().routine;
    routine.scheduler->setWait(routine, detail::WaitKind::EndOfFrame, h);
}

void WaitCountdown::await_suspend(Coroutine::Handle h) const {
    auto& routine = *h.promise().routine;
    routine.scheduler->setCountdown(routine, h, seconds, until);
}

void WaitUntil::await_suspend(Coroutine::Handle h) {
    auto& routine = *h.promise().routine;
    routine.scheduler->setWait(routine, detail::WaitKind::Until, h, 0.0, std::move(predicate));
}

void WaitWhile::await_suspend(Coroutine::Handle h) {
    auto& routine = *h.promise().routine;
    routine.scheduler->setWait(routine, detail::WaitKind::While, h, 0.0, std::move(predicate));
}

}  // namespace engine
