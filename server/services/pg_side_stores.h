#pragma once

#include "analytics_store.h"
#include "consent_store.h"
#include "postgres.h"

namespace scopa::services {

// The analytics in the shared PostgreSQL database, in tables of their own
// (PgStore's schema makes them): one transaction a batch, a batch kept
// once whichever server it reached.
class PgAnalyticsStore final : public AnalyticsStore {
public:
    explicit PgAnalyticsStore(pg::Pool& pool) : pool_(pool) {}
    bool addBatch(const CollectedBatch& batch) override;
    std::vector<DailyCount> countsByDay(UtcDay from, UtcDay to) override;

private:
    pg::Pool& pool_;
};

// The declared ad consents in the shared PostgreSQL database.
class PgConsentStore final : public ConsentStore {
public:
    explicit PgConsentStore(pg::Pool& pool) : pool_(pool) {}
    void declare(const std::string& installId, const DeclaredConsent& consent) override;
    std::optional<DeclaredConsent> consentOf(const std::string& installId) override;

private:
    pg::Pool& pool_;
};

}  // namespace scopa::services
