/*
 * Wraps the SQLite C interface in owning types that report failures as StoreError. A Database
 * holds the connection, and Statements prepared on it are bound, stepped, read and reset for the
 * next run, while a Transaction groups writes and undoes them unless committed. Nothing here
 * locks, so callers must keep a connection and its statements to one thread at a time.
 */
#include "sqlite.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include "store.h"

namespace scopa::services::sqlite {
namespace {

// SQLite keeps the error text per connection and later calls replace it, so call this straight
// after the failure.
[[noreturn]] void fail(sqlite3* db, std::string_view what) {
    throw StoreError(std::string(what) + ": " + (db != nullptr ? sqlite3_errmsg(db) : "out of memory"));
}

}  // namespace

void createPrivately(const std::filesystem::path& file) {
    // An existing file is opened with its content and mode untouched; 0600 applies only to a new
    // one.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) throw StoreError("cannot create " + file.string());
    ::close(fd);
}

Database::Database(const std::filesystem::path& file) {
    // The connection is used by one thread at a time (its owner locks), so
    // SQLite's own mutexes are not needed.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        const std::string message = "cannot open " + file.string();
        // SQLite may hand back a connection even when opening fails. It must be closed here, since
        // the destructor does not run after a throwing constructor, and its message is copied
        // first because closing frees it.
        sqlite3* failed = db_;
        db_ = nullptr;
        std::string reason = failed != nullptr ? sqlite3_errmsg(failed) : "out of memory";
        sqlite3_close(failed);
        throw StoreError(message + ": " + reason);
    }
    sqlite3_extended_result_codes(db_, 1);
}

// SQLite refuses to close while statements are unfinalized, so every Statement must be destroyed
// before its Database.
Database::~Database() { sqlite3_close(db_); }

void Database::exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message != nullptr ? message : "unknown error";
        // SQLite allocated the message; it is copied, then freed before the throw.
        sqlite3_free(message);
        throw StoreError(text);
    }
}

DurableDatabase::DurableDatabase(const std::filesystem::path& file, const char* schema) : Database(file) {
    exec("PRAGMA journal_mode=WAL");
    // Unlike WAL mode, which the file remembers, this setting belongs to the connection and is
    // made at each opening.
    exec("PRAGMA synchronous=FULL");
    exec(schema);
}

std::int64_t Database::lastInsertRowid() const { return sqlite3_last_insert_rowid(db_); }

Statement::Statement(Database& db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v3(db.handle(), sql, -1, SQLITE_PREPARE_PERSISTENT, &statement_, nullptr) != SQLITE_OK) {
        fail(db.handle(), "cannot prepare a statement");
    }
}

Statement::~Statement() { sqlite3_finalize(statement_); }

Statement& Statement::bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(statement_, index, value) != SQLITE_OK) fail(db_.handle(), "bind");
    return *this;
}

Statement& Statement::bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's text may go before the
    // statement runs.
    if (sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) != SQLITE_OK) {
        fail(db_.handle(), "bind");
    }
    return *this;
}

Statement& Statement::bindBlob(int index, std::span<const std::uint8_t> bytes) {
    if (sqlite3_bind_blob(statement_, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT) != SQLITE_OK) {
        fail(db_.handle(), "bind");
    }
    return *this;
}

Statement& Statement::bindNull(int index) {
    if (sqlite3_bind_null(statement_, index) != SQLITE_OK) fail(db_.handle(), "bind");
    return *this;
}

bool Statement::step() {
    const int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW) return true;
    if (result == SQLITE_DONE) return false;
    fail(db_.handle(), "query");
}

int Statement::run() {
    while (step()) {
    }
    return sqlite3_changes(db_.handle());
}

int Statement::runUnlessConstraint() {
    const int result = sqlite3_step(statement_);
    if (result == SQLITE_DONE || result == SQLITE_ROW) return 0;
    // The low byte holds the primary code: SQLITE_CONSTRAINT_UNIQUE is 2067, and 2067 & 0xff is
    // 19, SQLITE_CONSTRAINT.
    if ((result & 0xff) == SQLITE_CONSTRAINT) return result;
    fail(db_.handle(), "query");
}

// Resetting alone would keep the old bindings. Its result is ignored because it repeats an error
// step has already reported.
void Statement::reset() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(statement_, column); }

std::string Statement::text(int column) const {
    const auto* bytes = sqlite3_column_text(statement_, column);
    // Asked after the text, so that the size is that of the converted value. NULL reads as an
    // empty string; isNull tells them apart.
    const int size = sqlite3_column_bytes(statement_, column);
    return bytes != nullptr ? std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size)) : std::string();
}

bool Statement::isNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

// The bytes belong to SQLite and last until the next step or reset, so copy what must outlive the
// row.
std::span<const std::uint8_t> Statement::blob(int column) const {
    const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_, column));
    const int size = sqlite3_column_bytes(statement_, column);
    return {bytes, static_cast<std::size_t>(size)};
}

// IMMEDIATE takes the write lock now, so a busy database fails here and not halfway through the
// writes.
Transaction::Transaction(Database& db) : db_(db) { db_.exec("BEGIN IMMEDIATE"); }

Transaction::~Transaction() {
    if (!done_) sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit() {
    db_.exec("COMMIT");
    // Set only after COMMIT succeeds; if it throws, the destructor still rolls back.
    done_ = true;
}

}  // namespace scopa::services::sqlite
