#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct redisAsyncContext;
struct redisReply;

namespace scopa::server {

// Where a Redis server is: redis://HOST[:PORT][/DB], the host an address
// (a name is resolved once, when the link is made).
struct RedisAddress {
    std::string host;
    std::uint16_t port = 6379;
    int database = 0;

    std::string text() const;
};

// Null, with the reason in `error`, for anything but redis://HOST[:PORT][/DB].
std::optional<RedisAddress> parseRedisAddress(std::string_view text, std::string& error);

// One connection to Redis that never blocks its owner's thread: hiredis'
// asynchronous interface on an epoll set of its own, which the owner watches
// in its own event loop (fd(), then onReadable()) and whose time limits it
// keeps (tick() before nextDueAt()).
//
// A command is answered at most once, in order: with the reply, or with null
// when the link went down before it came. The link is down when it cannot
// connect, when Redis closes it, or when a reply or the connect takes longer
// than the reply limit (a Redis that hangs is as good as gone); it then tries
// again, on a backoff, by itself.
class RedisLink {
public:
    using Clock = std::chrono::steady_clock;
    using Reply = std::function<void(const redisReply*)>;

    struct Options {
        RedisAddress address;
        std::chrono::milliseconds replyLimit{1'000};
        std::chrono::milliseconds firstRetry{100};
        std::chrono::milliseconds longestRetry{1'000};
    };

    explicit RedisLink(Options options);
    // Pending replies are dropped unanswered: their owners are going too.
    ~RedisLink();
    RedisLink(const RedisLink&) = delete;
    RedisLink& operator=(const RedisLink&) = delete;

    // Readable when the link has something to do.
    int fd() const { return epoll_; }
    void onReadable();
    void tick(Clock::time_point now);
    Clock::time_point nextDueAt() const;

    // Connected, with the database selected.
    bool isUp() const { return up_; }
    // False, with nothing sent and `done` not called, while the link is down.
    bool command(const std::vector<std::string>& words, Reply done);

    // Told on the link's thread, once per change: up after a connect (the
    // owner loads its scripts and states again), down with the reason.
    std::function<void()> onUp;
    std::function<void(const std::string& why)> onDown;

private:
    static void attach(redisAsyncContext* context);
    void connect(Clock::time_point now);
    bool send(const std::vector<std::string>& words, Reply done);
    void fail(const std::string& why);
    void forgetContext();
    void watch(std::uint32_t events);

    Options options_;
    std::string resolvedHost_;
    int epoll_ = -1;
    redisAsyncContext* context_ = nullptr;
    int watchedFd_ = -1;
    std::uint32_t watchedEvents_ = 0;
    bool up_ = false;
    bool dying_ = false;
    Clock::time_point retryAt_{};
    std::chrono::milliseconds backoff_{0};
    // When each command waiting for its reply was sent, oldest first.
    std::deque<Clock::time_point> sentAt_;
    std::string lastError_;
};

}  // namespace scopa::server
