/*
 * Posted jobs go to the back of a queue guarded by one mutex, and a single thread takes them from
 * the front, so they run one at a time in posting order.
 */
#include "engine/background_work.h"

#include "engine/device.h"

namespace engine {

BackgroundWorker::~BackgroundWorker() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void BackgroundWorker::post(std::function<void()> job) {
    {
        const std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
}

void BackgroundWorker::run() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_) return;
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        // The job runs unlocked, so that post() can queue more work meanwhile without waiting for
        // it.
        lock.unlock();
        job();
        lock.lock();
    }
}

BackgroundWorker& backgroundWorker(Device& device) { return device.statics<BackgroundWorker>(); }

}  // namespace engine
