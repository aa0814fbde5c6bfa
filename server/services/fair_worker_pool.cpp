/*
 * Workers share one mutex over a queue of jobs per key and a line of keys awaiting their turn.
 * post appends to both; work takes one job from the front key, then sends that key to the back.
 */
#include "fair_worker_pool.h"

namespace scopa::services {

FairWorkerPool::FairWorkerPool(int threads) {
    for (int n = 0; n < threads; ++n) threads_.emplace_back([this] { work(); });
}

void FairWorkerPool::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    ready_.notify_all();
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
}

void FairWorkerPool::post(const std::string& key, std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        auto& queue = queues_[key];
        // A key stands in turns_ exactly once while its queue has jobs, so only the first job adds
        // it.
        if (queue.empty()) turns_.push_back(key);
        queue.push_back(std::move(job));
    }
    ready_.notify_one();
}

void FairWorkerPool::work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [this] { return stopping_ || !turns_.empty(); });
            if (turns_.empty()) return;  // stopping, and nothing is left
            std::string key = std::move(turns_.front());
            turns_.pop_front();
            const auto queue = queues_.find(key);
            job = std::move(queue->second.front());
            queue->second.pop_front();
            if (queue->second.empty()) {
                queues_.erase(queue);
            } else {
                // With jobs a1, a2, a3 and b1 queued, one thread takes a1, b1, a2, a3.
                turns_.push_back(std::move(key));
            }
        }
        // Runs unlocked, so other threads can post and take jobs meanwhile.
        job();
    }
}

}  // namespace scopa::services
