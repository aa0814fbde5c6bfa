/*
 * Stores batches of analytics events and counts them by day and name. A batch row and its event
 * rows are written in one transaction, so a batch is kept whole or not at all, and its unique id
 * keeps a repeated batch from being counted twice. One mutex serialises both methods, which share
 * the connection and its prepared statements.
 */
#include "sqlite_analytics_store.h"

#include <sqlite3.h>

#include "sqlite.h"

namespace scopa::services {
namespace {

// Events keep the order they arrived in (their rowid), so inserts append;
// the index on (day, name) is what the summary reads, and it covers it.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS batches(
    row INTEGER PRIMARY KEY,
    id BLOB NOT NULL UNIQUE,
    received_at INTEGER NOT NULL,
    properties TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS events(
    row INTEGER PRIMARY KEY,
    batch INTEGER NOT NULL,
    name TEXT NOT NULL,
    day INTEGER NOT NULL,
    at_ms INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS events_by_day ON events(day, name);
)sql";

}  // namespace

// The database must stay the first member: the statements are prepared on it, and are finalized
// before it closes.
struct SqliteAnalyticsStore::Statements {
    explicit Statements(const std::filesystem::path& file) : db(file, kSchema) {}

    sqlite::DurableDatabase db;
    sqlite::Statement addBatch{db, "INSERT INTO batches(id, received_at, properties) VALUES(?1, ?2, ?3)"};
    sqlite::Statement addEvent{db, "INSERT INTO events(batch, name, day, at_ms) VALUES(?1, ?2, ?3, ?4)"};
    sqlite::Statement counts{db,
                             "SELECT day, name, count(*) FROM events WHERE day BETWEEN ?1 AND ?2 "
                             "GROUP BY day, name ORDER BY day, name"};
};

SqliteAnalyticsStore::SqliteAnalyticsStore(const std::filesystem::path& file) {
    sqlite::createPrivately(file);
    sql_ = std::make_unique<Statements>(file);
}

SqliteAnalyticsStore::~SqliteAnalyticsStore() = default;

bool SqliteAnalyticsStore::addBatch(const CollectedBatch& batch) {
    std::lock_guard lock(mutex_);
    sqlite::Transaction transaction(sql_->db);
    {
        sqlite::Use insert(sql_->addBatch);
        insert->bindBlob(1, batch.id).bind(2, batch.receivedAt).bind(3, batch.properties);
        // A broken constraint, such as an id already stored, returns false, and leaving the scope
        // rolls the transaction back.
        if (insert->runUnlessConstraint() != 0) return false;
    }
    // Read before the loop, because each event inserted replaces the last rowid.
    const std::int64_t row = sql_->db.lastInsertRowid();
    for (const CollectedEvent& event : batch.events) {
        sqlite::Use insert(sql_->addEvent);
        insert->bind(1, row).bind(2, event.name).bind(3, event.day).bind(4, event.atMs).run();
    }
    transaction.commit();
    return true;
}

// Both ends count: days 10 to 12 cover 10, 11 and 12. A day without events gives no row, not a
// zero.
std::vector<DailyCount> SqliteAnalyticsStore::countsByDay(UtcDay from, UtcDay to) {
    std::lock_guard lock(mutex_);
    sqlite::Use query(sql_->counts);
    query->bind(1, from).bind(2, to);
    std::vector<DailyCount> counts;
    while (query->step()) counts.push_back({query->integer(0), query->text(1), query->integer(2)});
    return counts;
}

}  // namespace scopa::services
