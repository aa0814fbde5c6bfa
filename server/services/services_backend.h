#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "analytics_store.h"
#include "consent_store.h"
#include "impression_book.h"
#include "player_data.h"
#include "redis_budget.h"
#include "services_log.h"
#include "services_settings.h"
#include "store.h"

namespace scopa::services {

// The services cannot start: the database cannot be opened or reached,
// belongs to another title, or is another server's; the address cannot be
// listened on. One line.
class ServicesStartError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where the services keep their data, and where they find it between
// requests, as the settings say:
// - SQLite files in the data folder and this server's memory (the default,
//   the folder locked for this server alone);
// - a PostgreSQL database (--store) and this server's memory: still one
//   server per database;
// - a PostgreSQL database and the leaderboards in Redis (--leaderboards):
//   any number of servers, each keeping nothing of its own.
class ServicesBackend {
public:
    // Opens (or makes) the stores and checks that they belong to the title.
    // Throws ServicesStartError.
    ServicesBackend(const ServicesSettings& settings, ServicesLog& log);
    ~ServicesBackend();
    ServicesBackend(const ServicesBackend&) = delete;
    ServicesBackend& operator=(const ServicesBackend&) = delete;

    Store& store();
    PlayerData& players();
    AnalyticsStore& analytics();
    ConsentStore& consents();
    // The budget of each client address, when the servers that share the
    // data keep it together (in Redis); none when each keeps its own.
    SharedRequestBudget* sharedAddressBudget();
    // The rewarded videos handed out, when the servers keep them together
    // (in Redis); none when each keeps its own.
    ImpressionBook* sharedImpressions();
    // Where the data is, for the log: no address carries a password.
    const std::string& description() const;

    // The last rebuild of the shared leaderboards this server made, in
    // seconds; none when it made none (or keeps them in memory).
    std::optional<double> lastRebuildSeconds() const;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace scopa::services
