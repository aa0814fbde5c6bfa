#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace scopa::services::sqlite {

// Makes `file` (when missing) before SQLite opens it, so that it and the log
// files SQLite makes beside it (which take its mode) are the owner's alone:
// they hold password hashes, or what players did. Throws StoreError.
void createPrivately(const std::filesystem::path& file);

// A thin owner of one SQLite connection. Every failure throws StoreError
// with SQLite's own message; statements are prepared once and reused.
class Database {
public:
    explicit Database(const std::filesystem::path& file);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void exec(const char* sql);
    sqlite3* handle() const { return db_; }
    std::int64_t lastInsertRowid() const;

private:
    sqlite3* db_ = nullptr;
};

// A database in write-ahead-log mode with a full sync at every commit, so
// that a commit that returned survives the process being killed or the
// machine losing power; `schema` makes its tables when they are missing.
class DurableDatabase : public Database {
public:
    DurableDatabase(const std::filesystem::path& file, const char* schema);
};

class Statement {
public:
    Statement(Database& db, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters count from 1, as in SQL's ?1.
    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, std::string_view text);
    Statement& bindBlob(int index, std::span<const std::uint8_t> bytes);
    Statement& bindNull(int index);

    // True while a row is there to read; false once done.
    bool step();
    // Runs a statement that returns no rows; the number of rows it changed.
    int run();
    // Clears the bindings and makes the statement ready for another run.
    void reset();

    std::int64_t integer(int column) const;
    std::string text(int column) const;
    bool isNull(int column) const;
    std::span<const std::uint8_t> blob(int column) const;

    // Like run(), but a broken constraint is answered with SQLite's
    // extended result code (SQLITE_CONSTRAINT_UNIQUE, ...) instead of thrown;
    // 0 when the statement ran.
    int runUnlessConstraint();

private:
    Database& db_;
    sqlite3_stmt* statement_ = nullptr;
};

// Resets its statement when the scope ends, whatever happened.
class Use {
public:
    explicit Use(Statement& statement) : statement_(statement) {}
    ~Use() { statement_.reset(); }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
    Statement* operator->() { return &statement_; }

private:
    Statement& statement_;
};

// BEGIN IMMEDIATE ... COMMIT, rolled back when the scope ends without commit().
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Database& db_;
    bool done_ = false;
};

}  // namespace scopa::services::sqlite
