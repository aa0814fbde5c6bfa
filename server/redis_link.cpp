/*
 * Keeps one asynchronous Redis connection going on a private epoll set and retries it on a growing
 * backoff. connect() makes a hiredis context and sends SELECT at once; only a good answer sets
 * up_, which command() requires before it hands words to send(). Replies and nulls both come back
 * through the callback in send(), which keeps sentAt_ in step, and tick() holds the oldest entry
 * there against the reply limit. When an attached connection ends, from either side,
 * forgetContext() clears its state and sets the next retry. Nothing here locks, so one thread has
 * to make all the calls.
 */
#include "redis_link.h"

#include <netdb.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>

#include <hiredis/async.h>
#include <hiredis/hiredis.h>

#include "engine/flag_values.h"
#include "net/server_address.h"

namespace scopa::server {
namespace {

constexpr std::string_view kScheme = "redis://";

// The system's resolver blocks: it runs once, before the link serves.
std::string resolve(const std::string& host) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (const int error = ::getaddrinfo(host.c_str(), nullptr, &hints, &found); error != 0 || !found) {
        throw std::runtime_error("cannot resolve " + host + ": " + ::gai_strerror(error));
    }
    std::array<char, NI_MAXHOST> text{};
    // Turns the first address found back into digits, so that connect() hands hiredis a numeric
    // host and a retry never waits for a name lookup.
    const int error = ::getnameinfo(found->ai_addr, found->ai_addrlen, text.data(), text.size(), nullptr, 0, NI_NUMERICHOST);
    ::freeaddrinfo(found);
    if (error != 0) throw std::runtime_error("cannot resolve " + host + ": " + ::gai_strerror(error));
    return text.data();
}

}  // namespace

std::string RedisAddress::text() const {
    return std::string(kScheme) + engine::hostPort(host, port) + "/" + std::to_string(database);
}

std::optional<RedisAddress> parseRedisAddress(std::string_view text, std::string& error) {
    // Written first, so that each early return leaves the reason set; only success clears it.
    error = "expected redis://HOST:PORT[/DB], got '" + std::string(text) + "'";
    if (!text.starts_with(kScheme)) return std::nullopt;
    text.remove_prefix(kScheme.size());
    int database = 0;
    if (const auto slash = text.find('/'); slash != std::string_view::npos) {
        // from_chars stops at the first character that is no digit and accepts a minus sign, hence
        // the checks on the end and on negatives. HOST:6379/2 gives database 2 and leaves
        // HOST:6379 to parse; a bare trailing slash, /2x and /-1 are refused.
        const std::string_view number = text.substr(slash + 1);
        const auto [end, failed] = std::from_chars(number.data(), number.data() + number.size(), database);
        if (number.empty() || failed != std::errc{} || end != number.data() + number.size() || database < 0 ||
            database > 65535) {
            return std::nullopt;
        }
        text = text.substr(0, slash);
    }
    const auto address = net::parseServerAddress(text);
    if (!address) return std::nullopt;
    error.clear();
    return RedisAddress{address->host, address->port, database};
}

// The first connect starts before the owner can have set onUp or onDown, so a failure at this
// point is told to nobody and only schedules a retry.
RedisLink::RedisLink(Options options) : options_(std::move(options)), resolvedHost_(resolve(options_.address.host)) {
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    if (epoll_ < 0) throw std::runtime_error("cannot make the directory link's event set");
    connect(Clock::now());
}

RedisLink::~RedisLink() {
    // Set before the free, which runs the pending callbacks and the cleanup hook: both check this
    // flag and leave the owner alone.
    dying_ = true;
    if (context_) redisAsyncFree(context_);
    ::close(epoll_);
}

// ---- hiredis' event hooks, on our epoll set ----

void RedisLink::watch(std::uint32_t events) {
    if (watchedFd_ < 0 || events == watchedEvents_) return;
    epoll_event entry{};
    entry.events = events;
    ::epoll_ctl(epoll_, EPOLL_CTL_MOD, watchedFd_, &entry);
    watchedEvents_ = events;
}

// Reads the link from context->data, so connect() has to set that first. Each hook changes one bit
// of the watched events and leaves the other direction as it was.
void RedisLink::attach(redisAsyncContext* context) {
    auto* link = static_cast<RedisLink*>(context->data);
    context->ev.data = link;
    context->ev.addRead = [](void* self) {
        auto* l = static_cast<RedisLink*>(self);
        l->watch(l->watchedEvents_ | EPOLLIN);
    };
    context->ev.delRead = [](void* self) {
        auto* l = static_cast<RedisLink*>(self);
        l->watch(l->watchedEvents_ & ~std::uint32_t{EPOLLIN});
    };
    context->ev.addWrite = [](void* self) {
        auto* l = static_cast<RedisLink*>(self);
        l->watch(l->watchedEvents_ | EPOLLOUT);
    };
    context->ev.delWrite = [](void* self) {
        auto* l = static_cast<RedisLink*>(self);
        l->watch(l->watchedEvents_ & ~std::uint32_t{EPOLLOUT});
    };
    // hiredis frees the context after this, whether we or it ended the link.
    context->ev.cleanup = [](void* self) { static_cast<RedisLink*>(self)->forgetContext(); };
    link->watchedFd_ = context->c.fd;
    link->watchedEvents_ = 0;
    // Added with no events: hiredis turns reading and writing on through the hooks.
    epoll_event entry{};
    ::epoll_ctl(link->epoll_, EPOLL_CTL_ADD, link->watchedFd_, &entry);
}

void RedisLink::connect(Clock::time_point now) {
    retryAt_ = Clock::time_point::max();
    redisAsyncContext* context = redisAsyncConnect(resolvedHost_.c_str(), options_.address.port);
    if (!context || context->err) {
        const std::string why = context ? context->errstr : "out of memory";
        if (context) redisAsyncFree(context);
        // Doubling zero gives zero, which the clamp lifts to the first retry: with the default
        // limits the waits are 100, 200, 400, 800 and then 1,000 ms.
        backoff_ = std::clamp(backoff_ * 2, options_.firstRetry, options_.longestRetry);
        retryAt_ = now + backoff_;
        if (onDown) onDown("cannot connect: " + why);
        return;
    }
    context_ = context;
    context->data = this;
    attach(context);
    redisAsyncSetConnectCallback(context, [](const redisAsyncContext* c, int status) {
        if (status != REDIS_OK) static_cast<RedisLink*>(c->data)->lastError_ = c->errstr;
    });
    redisAsyncSetDisconnectCallback(context, [](const redisAsyncContext* c, int status) {
        if (status != REDIS_OK) static_cast<RedisLink*>(c->data)->lastError_ = c->errstr;
    });
    // The first command also finishes the connect; its answer says the link
    // is usable. Until then nothing else is sent.
    send({"SELECT", std::to_string(options_.address.database)}, [this](const redisReply* reply) {
        if (!reply) return;  // the link went: told by forgetContext
        if (reply->type == REDIS_REPLY_ERROR) {
            // This runs inside a hiredis callback, where redisAsyncFree puts the actual free off
            // until the callback has returned.
            fail(std::string("SELECT refused: ") + reply->str);
            return;
        }
        up_ = true;
        // Only a usable link resets the backoff, so a server that accepts connections but refuses
        // SELECT is still asked more and more slowly.
        backoff_ = std::chrono::milliseconds{0};
        if (onUp) onUp();
    });
}

void RedisLink::forgetContext() {
    ::epoll_ctl(epoll_, EPOLL_CTL_DEL, watchedFd_, nullptr);
    watchedFd_ = -1;
    watchedEvents_ = 0;
    context_ = nullptr;
    sentAt_.clear();
    if (dying_) return;
    // The link already counts as down when onDown runs, so a command() made from there returns
    // false.
    up_ = false;
    backoff_ = std::clamp(backoff_ * 2, options_.firstRetry, options_.longestRetry);
    retryAt_ = Clock::now() + backoff_;
    if (onDown) onDown(lastError_.empty() ? "the connection closed" : lastError_);
    lastError_.clear();
}

void RedisLink::fail(const std::string& why) {
    if (!context_) return;
    // Stored before the free because forgetContext() reports it and then clears it. up_ drops
    // early too, so that a callback hearing null cannot send a new command.
    lastError_ = why;
    up_ = false;
    // Every command still waiting hears null, then forgetContext runs.
    redisAsyncFree(context_);
}

// ---- the owner's loop ----

void RedisLink::onReadable() {
    std::array<epoll_event, 2> ready;
    const int n = ::epoll_wait(epoll_, ready.data(), static_cast<int>(ready.size()), 0);
    for (int i = 0; i < n && context_; ++i) {
        if (ready[i].events & (EPOLLIN | EPOLLERR | EPOLLHUP)) redisAsyncHandleRead(context_);
        // Reading may have ended the link.
        if (context_ && (ready[i].events & EPOLLOUT)) redisAsyncHandleWrite(context_);
    }
}

void RedisLink::tick(Clock::time_point now) {
    if (!context_ && now >= retryAt_) connect(now);
    // The oldest command has waited longest, so the front is the only one to check. SELECT is
    // queued together with the connect, which puts the connect under the same limit.
    if (context_ && !sentAt_.empty() && now - sentAt_.front() > options_.replyLimit) {
        fail(std::string(up_ ? "no reply" : "no connection") + " within " +
             std::to_string(options_.replyLimit.count()) + " ms");
    }
}

RedisLink::Clock::time_point RedisLink::nextDueAt() const {
    if (!context_) return retryAt_;
    if (!sentAt_.empty()) return sentAt_.front() + options_.replyLimit;
    return Clock::time_point::max();
}

bool RedisLink::command(const std::vector<std::string>& words, Reply done) {
    return up_ && send(words, std::move(done));
}

// Works while up_ is still false, as connect() needs for SELECT; owners go through command().
bool RedisLink::send(const std::vector<std::string>& words, Reply done) {
    if (!context_) return false;
    std::vector<const char*> pointers;
    std::vector<std::size_t> lengths;
    pointers.reserve(words.size());
    lengths.reserve(words.size());
    for (const std::string& word : words) {
        pointers.push_back(word.data());
        lengths.push_back(word.size());
    }
    // Lives on the heap until hiredis calls back, where the unique_ptr frees it even if it is not
    // run. A command that hiredis refuses gets no callback, so it is deleted below.
    auto* callback = new Reply(std::move(done));
    const int status = redisAsyncCommandArgv(
        context_,
        [](redisAsyncContext* c, void* reply, void* privdata) {
            std::unique_ptr<Reply> fn(static_cast<Reply*>(privdata));
            auto* link = static_cast<RedisLink*>(c->data);
            if (link->dying_) return;
            if (!reply) link->up_ = false;  // the link is going; nothing more is sent on it
            if (!link->sentAt_.empty()) link->sentAt_.pop_front();
            (*fn)(static_cast<const redisReply*>(reply));
        },
        callback, static_cast<int>(words.size()), pointers.data(), lengths.data());
    if (status != REDIS_OK) {
        delete callback;
        return false;
    }
    // One time is added per accepted command and one removed per answer; replies come in order, so
    // the front belongs to the next one.
    sentAt_.push_back(Clock::now());
    return true;
}

}  // namespace scopa::server
