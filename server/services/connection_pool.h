#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "store.h"

namespace scopa::services {

// Connections to one server on another machine (PostgreSQL, Redis), made as
// they are needed, up to `size`, each lent to one thread at a time. A
// connection given back unfit (`reusable()` false) is dropped; one that
// broke (`usable()` false) means the server went away or restarted, and
// every idle one is dropped with it, the next need connecting afresh. While
// connects are refused, requests are refused at once (StoreUnavailable)
// rather than each waiting on its own connect.
template <class Connection>
class ConnectionPool {
public:
    using Make = std::function<std::unique_ptr<Connection>()>;

    // `make` connects, or throws StoreError; `wait` bounds the wait for a
    // connection another thread holds; `what` names the server in messages.
    ConnectionPool(Make make, std::size_t size, std::chrono::milliseconds wait, std::string what)
        : make_(std::move(make)), size_(size < 1 ? 1 : size), wait_(wait), what_(std::move(what)) {}

    class Lease {
    public:
        Lease(ConnectionPool& pool, std::unique_ptr<Connection> connection) : pool_(&pool), connection_(std::move(connection)) {}
        ~Lease() {
            if (connection_) pool_->giveBack(std::move(connection_));
        }
        Lease(Lease&&) noexcept = default;
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Connection& operator*() { return *connection_; }
        Connection* operator->() { return connection_.get(); }

    private:
        ConnectionPool* pool_;
        std::unique_ptr<Connection> connection_;
    };

    Lease acquire() {
        {
            std::unique_lock lock(mutex_);
            if (!returned_.wait_for(lock, wait_, [&] { return !idle_.empty() || open_ < size_; })) {
                throw StoreUnavailable("all " + std::to_string(size_) + " connections to " + what_ + " stayed busy");
            }
            if (!idle_.empty()) {
                std::unique_ptr<Connection> connection = std::move(idle_.back());
                idle_.pop_back();
                return Lease(*this, std::move(connection));
            }
            if (Clock::now() < unreachableUntil_) throw StoreUnavailable(lastFailure_);
            ++open_;
        }
        try {
            return Lease(*this, make_());
        } catch (const StoreError& failure) {
            std::lock_guard lock(mutex_);
            --open_;
            unreachableUntil_ = Clock::now() + kRetryConnectAfter;
            lastFailure_ = failure.what();
            returned_.notify_one();
            throw StoreUnavailable(failure.what());
        }
    }

    // True while a recent connect was refused and nothing is at hand.
    bool refusing() const {
        std::lock_guard lock(mutex_);
        return idle_.empty() && Clock::now() < unreachableUntil_;
    }

private:
    using Clock = std::chrono::steady_clock;
    // How long a refused connect keeps the next ones from trying: a server
    // that is down is not asked again by every request at once.
    static constexpr auto kRetryConnectAfter = std::chrono::milliseconds(250);

    void giveBack(std::unique_ptr<Connection> connection) {
        std::lock_guard lock(mutex_);
        if (connection->reusable()) {
            idle_.push_back(std::move(connection));
        } else if (!connection->usable()) {
            open_ -= 1 + idle_.size();
            idle_.clear();
        } else {
            --open_;
        }
        returned_.notify_all();
    }

    const Make make_;
    const std::size_t size_;
    const std::chrono::milliseconds wait_;
    const std::string what_;
    mutable std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<std::unique_ptr<Connection>> idle_;
    std::size_t open_ = 0;  // idle or lent
    Clock::time_point unreachableUntil_{};
    std::string lastFailure_;
};

}  // namespace scopa::services
