#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace scopa::services {

// Threads that run jobs queued by key (a client's address group), taking the
// keys in turn: a key with a hundred jobs waiting delays another key's job by
// at most one of its own per thread, not by all of them.
class FairWorkerPool {
public:
    explicit FairWorkerPool(int threads);
    ~FairWorkerPool() { stop(); }
    FairWorkerPool(const FairWorkerPool&) = delete;
    FairWorkerPool& operator=(const FairWorkerPool&) = delete;

    void post(const std::string& key, std::function<void()> job);
    // Runs what is still queued, then joins the threads.
    void stop();

private:
    void work();

    std::mutex mutex_;
    std::condition_variable ready_;
    std::unordered_map<std::string, std::deque<std::function<void()>>> queues_;
    std::deque<std::string> turns_;  // the keys with jobs, in the order they are served
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace scopa::services
