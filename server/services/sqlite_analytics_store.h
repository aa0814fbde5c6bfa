#pragma once

#include <filesystem>
#include <memory>
#include <mutex>

#include "analytics_store.h"

namespace scopa::services {

// The analytics in an SQLite file of their own beside the player services'
// database: events come far more often than anything the player services
// write, and a file of their own keeps their commits from queueing behind
// (or ahead of) a player's. Write-ahead log, full sync at every commit, one
// transaction a batch.
class SqliteAnalyticsStore final : public AnalyticsStore {
public:
    // Creates the file (readable by its owner only) and its tables when new.
    // Throws StoreError when it cannot.
    explicit SqliteAnalyticsStore(const std::filesystem::path& file);
    ~SqliteAnalyticsStore() override;

    bool addBatch(const CollectedBatch& batch) override;
    std::vector<DailyCount> countsByDay(UtcDay from, UtcDay to) override;

    static constexpr const char* kFileName = "analytics.sqlite";

private:
    struct Statements;
    std::mutex mutex_;
    std::unique_ptr<Statements> sql_;
};

}  // namespace scopa::services
