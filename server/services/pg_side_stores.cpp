/*
 * Keeps analytics batches and ad consents in PostgreSQL through prepared statements run on a
 * shared connection pool. A batch goes in as one row of its own plus one row for each event, both
 * inside one transaction, and the counts are computed from the event rows when asked for. A
 * consent is a single row per install id, read back by that id.
 */
#include "pg_side_stores.h"

namespace scopa::services {
namespace {

using pg::Params;

// A repeated id inserts nothing and so returns no row, which is how addBatch recognises a
// duplicate.
constexpr pg::Statement kAddBatch{"add_batch",
                                  "INSERT INTO analytics_batches(id, received_at, properties) VALUES($1, $2, $3) "
                                  "ON CONFLICT(id) DO NOTHING RETURNING row"};
// unnest walks the three arrays in step, so element i of each must describe the same event.
constexpr pg::Statement kAddEvents{"add_events",
                                   "INSERT INTO analytics_events(batch, name, day, at_ms) "
                                   "SELECT $1, t.name, t.day, t.at_ms FROM unnest($2::text[], $3::integer[], $4::bigint[]) AS t(name, day, at_ms)"};
// Both end days are included, and a day without events yields no row. The "C" collation orders
// names by bytes, whatever the database's locale.
constexpr pg::Statement kCounts{"counts",
                                "SELECT day, name, count(*) FROM analytics_events WHERE day BETWEEN $1 AND $2 "
                                "GROUP BY day, name ORDER BY day, name COLLATE \"C\""};
constexpr pg::Statement kDeclare{"declare_consent",
                                 "INSERT INTO ad_consents(install_id, personalised, declared_at) VALUES($1, $2, $3) "
                                 "ON CONFLICT(install_id) DO UPDATE SET personalised = EXCLUDED.personalised, declared_at = EXCLUDED.declared_at"};
constexpr pg::Statement kConsent{"consent", "SELECT personalised, declared_at FROM ad_consents WHERE install_id = $1"};

// An array literal of whole numbers, or of names of A-Z a-z 0-9 _ (the
// collector's own check) quoted.
template <class Each>
std::string arrayOf(const std::vector<CollectedEvent>& events, Each each) {
    std::string text = "{";
    // The size exceeds 1 once anything follows the brace, so days 7 and 8 give {7,8}; no events
    // give {}, which inserts no event rows.
    for (const CollectedEvent& event : events) text += (text.size() > 1 ? "," : "") + each(event);
    return text + "}";
}

}  // namespace

bool PgAnalyticsStore::addBatch(const CollectedBatch& batch) {
    return pool_.transaction([&](pg::Connection& db) {
        const pg::Result row = db.run(kAddBatch, Params().bytes(batch.id).add(batch.receivedAt).add(batch.properties));
        if (row.rows() == 0) return false;  // kept already
        // The returned row number links the events to their batch.
        db.run(kAddEvents, Params()
                               .add(row.integer(0, 0))
                               .add(arrayOf(batch.events, [](const CollectedEvent& event) { return "\"" + event.name + "\""; }))
                               .add(arrayOf(batch.events, [](const CollectedEvent& event) { return std::to_string(event.day); }))
                               .add(arrayOf(batch.events, [](const CollectedEvent& event) { return std::to_string(event.atMs); })));
        return true;
    });
}

std::vector<DailyCount> PgAnalyticsStore::countsByDay(UtcDay from, UtcDay to) {
    const pg::Result rows = pool_.acquire()->run(kCounts, Params().add(from).add(to));
    std::vector<DailyCount> counts;
    for (int row = 0; row < rows.rows(); ++row) counts.push_back({rows.integer(row, 0), std::string(rows.text(row, 1)), rows.integer(row, 2)});
    return counts;
}

void PgConsentStore::declare(const std::string& installId, const DeclaredConsent& consent) {
    pool_.acquire()->run(kDeclare, Params().add(installId).add(consent.personalised ? "true" : "false").add(consent.declaredAt));
}

std::optional<DeclaredConsent> PgConsentStore::consentOf(const std::string& installId) {
    const pg::Result row = pool_.acquire()->run(kConsent, Params().add(installId));
    if (row.rows() == 0) return std::nullopt;
    // PostgreSQL writes a boolean as t or f in text form, although declare sends true or false.
    return DeclaredConsent{row.text(0, 0) == "t", row.integer(0, 1)};
}

}  // namespace scopa::services
