#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace engine {

class Device;

// One worker thread per device for heavy, pure work that the frame loop must
// not wait for (a bot's search). A job gets copies of what it reads and
// touches nothing of the device; its result goes back to the frame loop
// through a BackgroundTask. The thread starts with the first job; the device
// ends it when it goes, letting the job under way finish and dropping those
// not yet started.
class BackgroundWorker {
public:
    BackgroundWorker() = default;
    ~BackgroundWorker();
    BackgroundWorker(const BackgroundWorker&) = delete;
    BackgroundWorker& operator=(const BackgroundWorker&) = delete;

    void post(std::function<void()> job);

    // How a timed sequence waits for a result that is not ready yet. On a
    // window's real clock frames go on (a frame must never wait); on a
    // virtual clock the frame waits for it, so that the game time a result
    // takes never depends on the machine's speed and a seed replays the
    // same game. Virtual unless the window says otherwise.
    bool framesFollowRealTime = false;

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};

BackgroundWorker& backgroundWorker(Device& device);

// A result on its way from the device's worker. `wait()` blocks until it
// has come; `ready()` tells without blocking. The job's own running time
// (its thinking time) comes with it. Dropping the task before the result
// comes is fine: the job finishes and its result is thrown away.
template <class T>
class BackgroundTask {
public:
    static BackgroundTask start(BackgroundWorker& worker, std::function<T()> work) {
        BackgroundTask task;
        task.state_ = std::make_shared<State>();
        worker.post([state = task.state_, work = std::move(work)] {
            const auto began = std::chrono::steady_clock::now();
            T value = work();
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
            const std::lock_guard lock(state->mutex);
            state->value = std::move(value);
            state->seconds = seconds;
            state->done = true;
            state->finished.notify_all();
        });
        return task;
    }

    bool ready() const {
        const std::lock_guard lock(state_->mutex);
        return state_->done;
    }
    // The result, once it has come.
    T& wait() {
        std::unique_lock lock(state_->mutex);
        state_->finished.wait(lock, [this] { return state_->done; });
        return state_->value;
    }
    // Seconds the job ran, once it has come.
    double seconds() const {
        const std::lock_guard lock(state_->mutex);
        return state_->seconds;
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
        T value{};
        double seconds = 0.0;
    };
    std::shared_ptr<State> state_;
};

}  // namespace engine
