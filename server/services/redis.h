#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "connection_pool.h"
#include "store.h"

struct redisContext;
struct redisReply;

namespace scopa::services::redis {

// Where a Redis server is: redis://HOST[:PORT][/DB].
struct Address {
    std::string host;
    int port = 6379;
    int database = 0;
    std::string text() const { return host + ":" + std::to_string(port) + (database != 0 ? "/" + std::to_string(database) : ""); }
};

// The address of a redis:// URL, or the reason it is not one. A password
// in the URL is refused: it would show in the process list.
struct ParsedUrl {
    std::optional<Address> address;
    std::string problem;
};
ParsedUrl parseUrl(std::string_view url);

// A read-only view of one reply, nested arrays included.
class Value {
public:
    explicit Value(const redisReply* reply) : reply_(reply) {}
    bool isNil() const;
    bool isError() const;
    bool isArray() const;
    std::int64_t integer() const;  // an integer reply, or a string holding one
    std::string_view text() const;  // a string, status or error reply
    std::size_t size() const;      // the elements of an array
    Value operator[](std::size_t index) const;

private:
    const redisReply* reply_;
};

// Owns one reply.
class Reply {
public:
    explicit Reply(redisReply* reply) : reply_(reply) {}
    ~Reply();
    Reply(Reply&& other) noexcept : reply_(other.reply_) { other.reply_ = nullptr; }
    Reply& operator=(Reply&& other) noexcept {
        std::swap(reply_, other.reply_);
        return *this;
    }
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;
    Value value() const { return Value(reply_); }

private:
    redisReply* reply_;
};

// A Lua script, sent by its SHA-1 once the server knows it, and loaded
// again when a restarted server has forgotten it.
class Script {
public:
    explicit Script(std::string source) : source_(std::move(source)) {}
    const std::string& source() const { return source_; }

private:
    friend class Connection;
    std::string source_;
    mutable std::mutex mutex_;
    mutable std::string sha_;
};

// One connection, every command bounded by the time-out. A server that
// cannot be reached, goes away or is still loading its data throws
// StoreUnavailable (and the connection is given up); an error reply
// throws StoreError.
class Connection {
public:
    Connection(const Address& address, const std::optional<std::string>& password, std::chrono::milliseconds timeout);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Reply command(const std::vector<std::string_view>& arguments);
    Reply run(const Script& script, const std::vector<std::string>& arguments);
    bool usable() const { return usable_; }
    bool reusable() const { return usable_; }

private:
    Reply send(const std::vector<std::string_view>& arguments, bool errorIsReply);
    std::string load(const Script& script);

    redisContext* context_ = nullptr;
    std::string where_;
    bool usable_ = true;
};

// Connections to one Redis server (see ConnectionPool).
class Pool {
public:
    Pool(Address address, std::optional<std::string> password, std::size_t size,
         std::chrono::milliseconds timeout = std::chrono::seconds(2));

    using Lease = ConnectionPool<Connection>::Lease;
    Lease acquire() { return connections_.acquire(); }
    // True while a recent connect failed: a write that needs the server
    // is refused before it starts.
    bool refusing() const { return connections_.refusing(); }
    const Address& address() const { return address_; }

private:
    const Address address_;
    const std::optional<std::string> password_;
    ConnectionPool<Connection> connections_;
};

}  // namespace scopa::services::redis
