/*
 * Keeps one consent per installation in SQLite, written by an upsert and read back by key. A mutex
 * serialises the two methods, since they share one connection.
 */
#include "sqlite_consent_store.h"

#include "sqlite.h"

namespace scopa::services {
namespace {

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS consents(
    install_id TEXT PRIMARY KEY,
    personalised INTEGER NOT NULL,
    declared_at INTEGER NOT NULL);
)sql";

}  // namespace

// Members are built in order and destroyed in reverse, so the database opens before its statements
// are prepared and outlives them.
struct SqliteConsentStore::Statements {
    explicit Statements(const std::filesystem::path& file) : db(file, kSchema) {}

    sqlite::DurableDatabase db;
    sqlite::Statement upsert{db,
                             "INSERT INTO consents(install_id, personalised, declared_at) VALUES(?1, ?2, ?3) "
                             "ON CONFLICT(install_id) DO UPDATE SET personalised = ?2, declared_at = ?3"};
    sqlite::Statement select{db, "SELECT personalised, declared_at FROM consents WHERE install_id = ?1"};
};

SqliteConsentStore::SqliteConsentStore(const std::filesystem::path& file) {
    sqlite::createPrivately(file);
    sql_ = std::make_unique<Statements>(file);
}

SqliteConsentStore::~SqliteConsentStore() = default;

// A second declaration for the same installation overwrites both columns; the latest call wins,
// without comparing the times.
void SqliteConsentStore::declare(const std::string& installId, const DeclaredConsent& consent) {
    std::lock_guard lock(mutex_);
    sqlite::Use upsert(sql_->upsert);
    upsert->bind(1, installId).bind(2, consent.personalised ? 1 : 0).bind(3, consent.declaredAt).run();
}

std::optional<DeclaredConsent> SqliteConsentStore::consentOf(const std::string& installId) {
    std::lock_guard lock(mutex_);
    sqlite::Use select(sql_->select);
    select->bind(1, installId);
    // No row means nothing was declared, which callers can tell from a declared refusal, stored as
    // 0.
    if (!select->step()) return std::nullopt;
    return DeclaredConsent{select->integer(0) != 0, select->integer(1)};
}

}  // namespace scopa::services
