/*
 * Wraps libpq so that answers become Result objects and failures become exceptions. A statement
 * leaves through exec, run or copy, and await collects its answer under one deadline, giving a
 * Result, a SqlError for a refusal, or StoreUnavailable when the connection can no longer serve.
 * That last case also clears `usable_`, which reusable and rollBack consult before a connection is
 * used again. Pool supplies the connections, and the commit, rollback and retry test that its
 * transaction template needs.
 */
#include "postgres.h"

#include <libpq-fe.h>
#include <poll.h>

#include <charconv>
#include <cstring>

namespace scopa::services::pg {
namespace {

using Clock = std::chrono::steady_clock;

// SQLSTATEs that mean the database is gone or cannot take the request now,
// rather than that the request was wrong: connection exceptions, the
// server shutting down or starting, too many connections, a standby that
// cannot write.
bool meansUnavailable(std::string_view state) {
    // The first test is by prefix and takes in a whole class, such as 08006; the others match one
    // code each, so 53200 is not covered by 53300.
    return state.starts_with("08") || state == "57P01" || state == "57P02" || state == "57P03" || state == "53300" ||
           state == "25006";
}

// libpq's messages end in a line break and may run over several lines; the cut makes them fit
// inside a one-line error. Null gives an empty string.
std::string firstLine(const char* text) {
    std::string line = text != nullptr ? text : "";
    if (const auto end = line.find('\n'); end != std::string::npos) line.resize(end);
    return line;
}

// Holds libpq's parsed option list for as long as the object lives. Null `options` means the
// string could not be read, and `problem` then says why; callers test this before they trust a
// value.
struct ParsedConninfo {
    PQconninfoOption* options = nullptr;
    std::string problem;
    explicit ParsedConninfo(const std::string& conninfo) {
        char* error = nullptr;
        options = PQconninfoParse(conninfo.c_str(), &error);
        // libpq leaves the error null as well when it ran out of memory, hence the fallback text.
        if (options == nullptr) problem = error != nullptr ? firstLine(error) : "out of memory";
        if (error != nullptr) PQfreemem(error);
    }
    ~ParsedConninfo() {
        if (options != nullptr) PQconninfoFree(options);
    }
    std::string value(std::string_view keyword) const {
        // libpq ends the list with an entry whose keyword is null. An option that is unknown and
        // one that was not set both come back as an empty string.
        for (const PQconninfoOption* option = options; option != nullptr && option->keyword != nullptr; ++option) {
            if (keyword == option->keyword && option->val != nullptr) return option->val;
        }
        return {};
    }
};

}  // namespace

// Picks out named fields and never echoes the string itself, not even when it cannot be parsed, so
// a password in it stays out of logs. "host=db port=5432 dbname=scopa" gives "PostgreSQL at
// db:5432/scopa".
std::string describe(const std::string& conninfo) {
    const ParsedConninfo parsed(conninfo);
    if (parsed.options == nullptr) return "a PostgreSQL database";
    const std::string host = parsed.value("host");
    const std::string port = parsed.value("port");
    const std::string database = parsed.value("dbname");
    return "PostgreSQL at " + (host.empty() ? std::string("the default socket") : host) + (port.empty() ? "" : ":" + port) +
           (database.empty() ? "" : "/" + database);
}

std::optional<std::string> conninfoProblem(const std::string& conninfo) {
    const ParsedConninfo parsed(conninfo);
    if (parsed.options == nullptr) return parsed.problem;
    return std::nullopt;
}

bool holdsPassword(const std::string& conninfo) {
    const ParsedConninfo parsed(conninfo);
    // A string that cannot be parsed counts as holding none; conninfoProblem is what reports it.
    return parsed.options != nullptr && !parsed.value("password").empty();
}

std::string copyText(const std::optional<std::string>& text) {
    // Cannot be confused with a text that reads \N, because the loop below doubles that text's
    // backslash.
    if (!text) return "\\N";
    std::string escaped;
    for (const char c : *text) {
        switch (c) {
            case '\\': escaped += "\\\\"; break;
            // An unescaped tab would end the column, and a line break the row.
            case '\t': escaped += "\\t"; break;
            case '\n': escaped += "\\n"; break;
            case '\r': escaped += "\\r"; break;
            default: escaped += c;
        }
    }
    return escaped;
}

Params& Params::add(std::int64_t value) {
    values_.push_back(std::to_string(value));
    null_.push_back(false);
    // In text format, 0 in `formats_`, libpq reads up to the terminating NUL and ignores the
    // length, so 0 will do.
    lengths_.push_back(0);
    formats_.push_back(0);
    return *this;
}

Params& Params::add(std::string_view text) {
    values_.emplace_back(text);
    null_.push_back(false);
    lengths_.push_back(static_cast<int>(text.size()));
    formats_.push_back(0);
    return *this;
}

Params& Params::nullable(const std::optional<std::string>& text) { return text ? add(std::string_view(*text)) : null(); }

Params& Params::bytes(std::span<const std::uint8_t> value) {
    values_.emplace_back(reinterpret_cast<const char*>(value.data()), value.size());
    null_.push_back(false);
    lengths_.push_back(static_cast<int>(value.size()));
    // Format 1 is binary: here libpq goes by the length, so zero bytes inside the value are kept.
    formats_.push_back(1);
    return *this;
}

Params& Params::null() {
    // An empty placeholder keeps the four lists in step, so that index i means the same parameter
    // in each; `null_` is what tells it from an empty text.
    values_.emplace_back();
    null_.push_back(true);
    lengths_.push_back(0);
    formats_.push_back(0);
    return *this;
}

// Rebuilt at each call, because adding a parameter can move the strings and leave earlier pointers
// dangling. The array holds until the next call or the next added parameter. Although const, this
// writes `pointers_`, so two threads must not call it on one object together.
const char* const* Params::values() const {
    pointers_.clear();
    for (std::size_t i = 0; i < values_.size(); ++i) pointers_.push_back(null_[i] ? nullptr : values_[i].c_str());
    return pointers_.data();
}

Result::~Result() {
    if (result_ != nullptr) PQclear(result_);
}

Result& Result::operator=(Result&& other) noexcept {
    // Without this test, assigning a result to itself would free its rows.
    if (this != &other) {
        if (result_ != nullptr) PQclear(result_);
        result_ = other.result_;
        other.result_ = nullptr;
    }
    return *this;
}

int Result::rows() const { return PQntuples(result_); }

bool Result::isNull(int row, int column) const { return PQgetisnull(result_, row, column) != 0; }

std::int64_t Result::integer(int row, int column) const {
    const std::string_view value = text(row, column);
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    // The whole field must be a number: "12a", a value beyond 64 bits and the empty text that
    // libpq gives for NULL all throw. Columns that may be NULL need isNull first.
    if (error != std::errc{} || end != value.data() + value.size()) throw StoreError("the database gave '" + std::string(value) + "' for a number");
    return number;
}

// The view points into the result's own memory, so it must not outlive this Result.
std::string_view Result::text(int row, int column) const {
    return {PQgetvalue(result_, row, column), static_cast<std::size_t>(PQgetlength(result_, row, column))};
}

std::vector<std::uint8_t> Result::bytes(int row, int column) const {
    const std::string_view hex = text(row, column);
    // Expects the server's hex output, \x and two digits for each byte; the older escape form is
    // refused.
    if (!hex.starts_with("\\x") || hex.size() % 2 != 0) throw StoreError("the database gave bytes in an unknown form");
    std::vector<std::uint8_t> bytes;
    // Half the length, less one for the \x: "\x2f0a" has six characters and gives two bytes.
    bytes.reserve(hex.size() / 2 - 1);
    // Setting bit 0x20 folds upper case to lower, so F and f both give 15.
    const auto digit = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    for (std::size_t i = 2; i < hex.size(); i += 2) bytes.push_back(static_cast<std::uint8_t>(digit(hex[i]) << 4 | digit(hex[i + 1])));
    return bytes;
}

int Result::changed() const {
    const char* count = PQcmdTuples(result_);
    // libpq gives an empty string for commands that have no row count; that reads as 0.
    return count != nullptr && *count != '\0' ? std::atoi(count) : 0;
}

Connection::Connection(const std::string& conninfo, std::chrono::milliseconds queryTimeout) : timeout_(queryTimeout) {
    // The operator's string comes last, so that what it says overrides
    // these defaults.
    const char* keywords[] = {"connect_timeout", "application_name", "client_encoding", "dbname", nullptr};
    const char* values[] = {"3", "scopa-services", "UTF8", conninfo.c_str(), nullptr};
    // The final 1 makes libpq expand `dbname` as a connection string; with 0 it would be taken as
    // the plain name of a database.
    conn_ = PQconnectdbParams(keywords, values, 1);
    if (conn_ == nullptr) throw StoreUnavailable("cannot connect to " + describe(conninfo) + ": out of memory");
    if (PQstatus(conn_) != CONNECTION_OK) {
        // The message is copied before PQfinish frees it. The connection is closed by hand, since
        // a destructor does not run for an object whose constructor throws.
        const std::string message = firstLine(PQerrorMessage(conn_));
        PQfinish(conn_);
        conn_ = nullptr;
        throw StoreUnavailable("cannot connect to " + describe(conninfo) + ": " + message);
    }
    // The server's notices ("relation already exists, skipping") are for
    // people at a console: not written to standard error here.
    PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
}

Connection::~Connection() {
    if (conn_ != nullptr) PQfinish(conn_);
}

// An open or failed transaction, or a command still under way, also makes this false, so such a
// connection is not lent to someone else.
bool Connection::reusable() const { return usable_ && PQtransactionStatus(conn_) == PQTRANS_IDLE; }

void Connection::fail(const std::string& what) {
    // Marked before the throw, so that handlers further up, such as rollBack, already see the
    // connection as lost.
    usable_ = false;
    throw StoreUnavailable("the database went away during " + what + ": " + firstLine(PQerrorMessage(conn_)));
}

// Reads until libpq reports no more results, which it requires before the next command can be
// sent. The deadline is set once for the whole answer, so data trickling in does not extend it.
// `kept` is a raw result until the loop ends, so each early exit inside has to clear it.
Result Connection::await(const char* what) {
    const auto deadline = Clock::now() + timeout_;
    PGresult* kept = nullptr;
    for (;;) {
        while (PQisBusy(conn_) != 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            pollfd socket{PQsocket(conn_), POLLIN, 0};
            // With no time left poll is skipped and 0 stands in, the same value poll gives for a
            // time-out.
            const int ready = left > 0 ? ::poll(&socket, 1, static_cast<int>(left)) : 0;
            if (ready == 0) {
                // Asked to stop; the connection is given up either way, so
                // that nothing waits on it again.
                if (PGcancel* cancel = PQgetCancel(conn_)) {
                    char ignored[256];
                    PQcancel(cancel, ignored, sizeof ignored);
                    PQfreeCancel(cancel);
                }
                if (kept != nullptr) PQclear(kept);
                usable_ = false;
                throw StoreUnavailable(std::string("the database did not answer ") + what + " within " +
                                       std::to_string(timeout_.count()) + " ms");
            }
            // A signal that interrupts poll is no failure: the loop goes round again with the time
            // that remains.
            if (ready < 0 && errno != EINTR) {
                if (kept != nullptr) PQclear(kept);
                fail(what);
            }
            if (PQconsumeInput(conn_) == 0) {
                if (kept != nullptr) PQclear(kept);
                fail(what);
            }
        }
        PGresult* next = PQgetResult(conn_);
        if (next == nullptr) break;
        // The first error, or else the last result, is the answer.
        if (kept != nullptr && PQresultStatus(kept) == PGRES_FATAL_ERROR) {
            PQclear(next);
        } else {
            if (kept != nullptr) PQclear(kept);
            kept = next;
        }
    }
    if (kept == nullptr) fail(what);
    // Takes ownership, so the result is freed on every path below; `kept` is only borrowed from
    // here on. The error fields point into it and are copied into strings before a throw destroys
    // it.
    Result result(kept);
    const ExecStatusType status = PQresultStatus(kept);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return result;
    const char* stateField = PQresultErrorField(kept, PG_DIAG_SQLSTATE);
    const std::string state = stateField != nullptr ? stateField : "";
    const std::string message = firstLine(PQresultErrorMessage(kept));
    // Separates a database that cannot serve from a statement it refused. Only the first gives up
    // the connection; after a SqlError it can still run a ROLLBACK.
    if (PQstatus(conn_) != CONNECTION_OK || meansUnavailable(state)) {
        usable_ = false;
        throw StoreUnavailable(std::string("the database cannot take ") + what + " now: " + message);
    }
    const char* constraint = PQresultErrorField(kept, PG_DIAG_CONSTRAINT_NAME);
    throw SqlError(std::string(what) + ": " + message, state, constraint != nullptr ? constraint : "");
}

Result Connection::exec(const char* sql, const Params& params) {
    // Without parameters, several statements may go at once (a schema).
    const int sent = params.count() == 0 ? PQsendQuery(conn_, sql)
                                         : PQsendQueryParams(conn_, sql, params.count(), nullptr, params.values(), params.lengths(),
                                                             params.formats(), 0);
    if (sent == 0) fail("a statement");
    return await("a statement");
}

Result Connection::run(const Statement& statement, const Params& params) {
    // The set compares pointers, not text, so a statement must be passed with the same name
    // literal each time; an equal name at another address would be prepared again, and the server
    // refuses a name already taken.
    if (!prepared_.contains(statement.name)) {
        if (PQsendPrepare(conn_, statement.name, statement.sql, 0, nullptr) == 0) fail(statement.name);
        await(statement.name);
        // Noted only once the server has accepted it, so a refused preparation is tried again at
        // the next use. Prepared statements survive a rollback, so the note stays true after one.
        prepared_.insert(statement.name);
    }
    if (PQsendQueryPrepared(conn_, statement.name, params.count(), params.values(), params.lengths(), params.formats(), 0) == 0) {
        fail(statement.name);
    }
    return await(statement.name);
}

void Connection::copy(const char* sql, const std::function<void(std::string&)>& write) {
    if (PQsendQueryParams(conn_, sql, 0, nullptr, nullptr, nullptr, nullptr, 0) == 0) fail("a copy");
    PGresult* start = PQgetResult(conn_);
    const bool copying = start != nullptr && PQresultStatus(start) == PGRES_COPY_IN;
    if (start != nullptr) PQclear(start);
    if (!copying) {
        await("a copy");  // the refusal, as an error
        fail("a copy");
    }
    std::string rows;
    write(rows);
    // Sends whatever the writer left in the buffer after its own last flush.
    flushCopy(rows);
    if (PQputCopyEnd(conn_, nullptr) != 1) fail("a copy");
    // The server reports a bad row or a broken constraint only after the end marker, so the copy
    // has not succeeded until this returns.
    await("a copy");
}

void Connection::flushCopy(std::string& rows) {
    // The length goes to libpq as an int, so writers must flush before the text outgrows one. An
    // empty buffer sends nothing.
    if (!rows.empty() && PQputCopyData(conn_, rows.data(), static_cast<int>(rows.size())) != 1) fail("a copy");
    rows.clear();
}

// The maker reads `conninfo_` through `this`, so that member must stay declared before
// `connections_`, and the pool must stay where it was built. One time-out serves both the
// connections' statements and the pool itself.
Pool::Pool(std::string conninfo, std::size_t size, std::chrono::milliseconds queryTimeout)
    : conninfo_(std::move(conninfo)),
      connections_([this, queryTimeout] { return std::make_unique<Connection>(conninfo_, queryTimeout); }, size, queryTimeout,
                   describe(conninfo_)) {}

// After either state the server has undone the transaction, so it can be run again from the start.
// The work may thus run up to four times and should have no effects outside the database.
bool Pool::isTransient(const SqlError& error) { return error.state() == "40001" || error.state() == "40P01"; }

// Called inside transaction's try block, so a serialization failure that shows up only at COMMIT
// is retried like one raised by the work.
void Pool::commit(Connection& connection) { connection.exec("COMMIT"); }

// Runs while transaction handles another error. Letting a failed ROLLBACK throw would replace the
// error the caller needs to see, so it is swallowed.
void Pool::rollBack(Connection& connection) {
    if (!connection.usable()) return;
    try {
        connection.exec("ROLLBACK");
    } catch (const StoreError&) {
        // The connection is given up; the database rolls back what it held.
    }
}

}  // namespace scopa::services::pg
