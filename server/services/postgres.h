#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include "connection_pool.h"
#include "store.h"

struct pg_conn;
struct pg_result;

namespace scopa::services::pg {

// What an operator's connection string names, for the log: host, port and
// database, never a password.
std::string describe(const std::string& conninfo);
// A libpq connection string (key=value pairs or a postgresql:// URI) that
// libpq can read; the reason when it cannot.
std::optional<std::string> conninfoProblem(const std::string& conninfo);
// True when the string itself holds a password (which would show in the
// process list).
bool holdsPassword(const std::string& conninfo);

// A text value as COPY's text form writes it: \N for NULL, backslashes,
// tabs and line ends escaped.
std::string copyText(const std::optional<std::string>& text);

// A statement's parameters, $1 on: text (whole numbers written out), bytes
// (sent as they are, for bytea), or NULL.
class Params {
public:
    Params& add(std::int64_t value);
    Params& add(std::string_view text);
    Params& nullable(const std::optional<std::string>& text);
    Params& bytes(std::span<const std::uint8_t> value);
    Params& null();

    int count() const { return static_cast<int>(values_.size()); }
    const char* const* values() const;
    const int* lengths() const { return lengths_.data(); }
    const int* formats() const { return formats_.data(); }

private:
    std::vector<std::string> values_;
    std::vector<bool> null_;
    std::vector<int> lengths_;
    std::vector<int> formats_;
    mutable std::vector<const char*> pointers_;
};

// The rows a statement gave, in text form.
class Result {
public:
    explicit Result(pg_result* result) : result_(result) {}
    ~Result();
    Result(Result&& other) noexcept : result_(other.result_) { other.result_ = nullptr; }
    Result& operator=(Result&& other) noexcept;
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;

    int rows() const;
    bool isNull(int row, int column) const;
    std::int64_t integer(int row, int column) const;
    std::string_view text(int row, int column) const;
    // A bytea column.
    std::vector<std::uint8_t> bytes(int row, int column) const;
    // The rows an INSERT, UPDATE or DELETE changed.
    int changed() const;

private:
    pg_result* result_;
};

// A statement the database refused: its SQLSTATE and, for a broken
// constraint, the constraint's name.
class SqlError : public StoreError {
public:
    SqlError(const std::string& message, std::string state, std::string constraint)
        : StoreError(message), state_(std::move(state)), constraint_(std::move(constraint)) {}
    const std::string& state() const { return state_; }
    const std::string& constraint() const { return constraint_; }
    bool isUniqueViolation() const { return state_ == "23505"; }

private:
    std::string state_;
    std::string constraint_;
};

// A statement prepared on each connection at its first use there. `name`
// and `sql` are string literals.
struct Statement {
    const char* name;
    const char* sql;
};

// One connection. Every statement waits at most the query time-out for its
// answer: a database that stops answering (stopped, frozen, the network
// cut) is StoreUnavailable and the connection is given up, never a thread
// stuck on it. Failures throw StoreUnavailable when the database could
// not be reached or went away, SqlError for what it refused.
class Connection {
public:
    Connection(const std::string& conninfo, std::chrono::milliseconds queryTimeout);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Result exec(const char* sql, const Params& params = {});
    Result run(const Statement& statement, const Params& params = {});
    // COPY ... FROM STDIN: `write` appends rows in COPY's text form to the
    // text it is given, handing it to flushCopy() whenever it has grown.
    void copy(const char* sql, const std::function<void(std::string&)>& write);
    void flushCopy(std::string& rows);
    // False once the connection broke; it is then of no further use.
    bool usable() const { return usable_; }
    // Usable, and in no transaction: fit to be lent again.
    bool reusable() const;

private:
    Result await(const char* what);
    [[noreturn]] void fail(const std::string& what);

    pg_conn* conn_ = nullptr;
    std::chrono::milliseconds timeout_;
    std::unordered_set<const char*> prepared_;
    bool usable_ = true;
};

// Connections to one database (see ConnectionPool), and transactions on them.
class Pool {
public:
    Pool(std::string conninfo, std::size_t size, std::chrono::milliseconds queryTimeout = std::chrono::seconds(5));

    using Lease = ConnectionPool<Connection>::Lease;
    Lease acquire() { return connections_.acquire(); }

    // BEGIN, `work`, COMMIT on one connection, rolled back when `work`
    // throws. A serialization failure or a deadlock is tried again, a few
    // times. Whether a commit whose connection broke was kept is not known:
    // StoreUnavailable says so.
    template <class Work>
    auto transaction(Work&& work, const char* begin = "BEGIN") -> std::invoke_result_t<Work&, Connection&> {
        for (int attempt = 1;; ++attempt) {
            Lease connection = acquire();
            try {
                connection->exec(begin);
                if constexpr (std::is_void_v<std::invoke_result_t<Work&, Connection&>>) {
                    work(*connection);
                    commit(*connection);
                    return;
                } else {
                    auto result = work(*connection);
                    commit(*connection);
                    return result;
                }
            } catch (const SqlError& error) {
                rollBack(*connection);
                if (attempt < kAttempts && isTransient(error)) continue;
                throw;
            } catch (...) {
                rollBack(*connection);
                throw;
            }
        }
    }

    const std::string& conninfo() const { return conninfo_; }

private:
    static constexpr int kAttempts = 4;
    static bool isTransient(const SqlError& error);
    static void commit(Connection& connection);
    static void rollBack(Connection& connection);

    const std::string conninfo_;
    ConnectionPool<Connection> connections_;
};

}  // namespace scopa::services::pg
