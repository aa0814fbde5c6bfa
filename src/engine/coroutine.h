#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class Component;
class CoroutineScheduler;

namespace detail {
struct Routine;
}

// A timed sequence: a C++20 coroutine that a component starts with
// StartCoroutine and that the frame loop resumes. It starts suspended; it runs
// when started by a component or when another sequence awaits it, in which
// case the awaiting sequence goes on once this one has finished, in the same
// frame.
class [[nodiscard]] Coroutine {
public:
    struct promise_type {
        detail::Routine* routine = nullptr;        // the started sequence this frame belongs to
        std::coroutine_handle<> continuation;      // the sequence awaiting this one, if any
        std::exception_ptr error;

        Coroutine get_return_object() noexcept {
            return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        auto final_suspend() noexcept;
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Coroutine(Coroutine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Coroutine& operator=(Coroutine&& other) noexcept;
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;
    ~Coroutine();

    // Awaiting a sequence runs it inside the awaiting one.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume();

    Handle release() noexcept { return std::exchange(handle_, {}); }

private:
    explicit Coroutine(Handle handle) : handle_(handle) {}
    Handle handle_;
};

// Resumes on the first frame at which at least `seconds` have passed since the
// wait began; a wait of 0 resumes on the next frame.
struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes in the next frame, after the per-frame updates.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes at the end of the current frame, after drawing.
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const;
    void await_resume() const noexcept {}
};

// Checks the predicate once per frame, from the next frame on, and resumes on
// the first frame at which it holds.
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h);
    void await_resume() const noexcept {}
};

// Like WaitUntil, resuming on the first frame at which the predicate fails.
struct WaitWhile {
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h);
    void await_resume() const noexcept {}
};

// The countdown loop `while (seconds > until) { co_await NextFrame{};
// seconds -= deltaTime; }` as one wait, so that a headless run skipping idle
// frames can see what it waits for: from the next frame on, each frame takes
// its deltaTime (as a float) off `seconds`, and the wait ends on the first
// frame at which it is at or below `until`. The count lives with its owner
// and is read anew every frame, so other code may lengthen or end the wait.
struct WaitCountdown {
    float& seconds;
    float until = 0.0f;
    bool await_ready() const noexcept { return seconds <= until; }
    void await_suspend(Coroutine::Handle h) const;
    void await_resume() const noexcept {}
};

// Names a started sequence so that it can be stopped on its own.
struct CoroutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const CoroutineHandle&) const = default;
};

namespace detail {

struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Coroutine::Handle finished) noexcept;
    void await_resume() const noexcept {}
};

}  // namespace detail

inline auto Coroutine::promise_type::final_suspend() noexcept { return detail::FinalAwaiter{}; }

}  // namespace engine
