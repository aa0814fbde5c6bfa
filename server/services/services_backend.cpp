#include "services_backend.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "memory_player_data.h"
#include "pg_side_stores.h"
#include "pg_store.h"
#include "redis_budget.h"
#include "redis_impression_book.h"
#include "redis_ranks.h"
#include "shared_player_data.h"
#include "sqlite_analytics_store.h"
#include "sqlite_consent_store.h"
#include "sqlite_store.h"

namespace scopa::services {
namespace {

// One server keeps its data in memory as well as in the store, so two
// servers on one store would each miss the other's changes: such a server
// holds its store for as long as it runs. A folder is held by a lock on a
// file in it; a database by an advisory lock, which servers that share it
// take shared.
constexpr std::int64_t kServersLock = 0x73636f7061 + 1;

class FolderLock {
public:
    explicit FolderLock(const std::filesystem::path& folder) {
        const auto file = folder / "services.lock";
        fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0) throw ServicesStartError("cannot open " + file.string());
        if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd_);
            throw ServicesStartError("another server is using the data in " + folder.string());
        }
    }
    ~FolderLock() { ::close(fd_); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_ = -1;
};

// The data folder, made if missing (for its owner only: it holds password
// hashes).
std::filesystem::path preparedFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) throw ServicesStartError("cannot make the data folder " + folder.string() + ": " + error.message());
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace, error);
    return folder;
}

// The store takes the title at its first start; a store of another title
// is not served.
void claimTitle(Store& store, const std::string& titleId, const std::string& where) {
    auto title = store.titleId();
    if (!title) {
        store.setTitleId(titleId);
        title = store.titleId();  // another server may have set it first
    }
    if (title != titleId) {
        throw ServicesStartError("the data in " + where + " belongs to the title '" + title.value_or("") + "', not to '" + titleId + "'");
    }
}

std::vector<std::string> statisticNames(const ServicesSettings& settings) {
    std::vector<std::string> names;
    for (const DeclaredStatistic& statistic : settings.statistics) names.push_back(statistic.name);
    return names;
}

}  // namespace

struct ServicesBackend::Parts {
    std::optional<FolderLock> folderLock;
    std::unique_ptr<Store> store;
    std::unique_ptr<pg::Connection> serversLock;
    std::unique_ptr<redis::Pool> redis;
    std::unique_ptr<RedisRanks> ranks;
    std::unique_ptr<SharedRequestBudget> addressBudget;
    std::unique_ptr<RedisImpressionBook> impressions;
    std::unique_ptr<AnalyticsStore> analytics;
    std::unique_ptr<ConsentStore> consents;
    std::unique_ptr<PlayerData> players;  // last made, first gone: its upkeep uses the rest
    SharedPlayerData* shared = nullptr;
    std::string description;

    Parts(const ServicesSettings& settings, ServicesLog& log) {
        if (settings.storeUrl.empty()) {
            openFolder(settings);
        } else {
            openDatabase(settings);
        }
        claimTitle(*store, settings.titleId, description);
        if (settings.leaderboardsUrl.empty()) {
            players = std::make_unique<MemoryPlayerData>(*store, settings.statistics, settings.clock());
        } else {
            shareLeaderboards(settings, log);
        }
    }

    void openFolder(const ServicesSettings& settings) {
        const auto folder = preparedFolder(settings.dataDir);
        folderLock.emplace(folder);
        store = std::make_unique<SqliteStore>(folder / "services.sqlite");
        analytics = std::make_unique<SqliteAnalyticsStore>(folder / SqliteAnalyticsStore::kFileName);
        consents = std::make_unique<SqliteConsentStore>(folder / SqliteConsentStore::kFileName);
        description = settings.dataDir.string();
    }

    void openDatabase(const ServicesSettings& settings) {
        // A connection for each thread that may ask at once: the request
        // threads, the password threads, and the shared data's upkeep.
        const auto connections = static_cast<std::size_t>(settings.http.workerThreads + settings.http.passwordThreads + 1);
        auto database = std::make_unique<PgStore>(settings.storeUrl, connections);
        PgStore& pg = *database;
        store = std::move(database);
        analytics = std::make_unique<PgAnalyticsStore>(pg.pool());
        consents = std::make_unique<PgConsentStore>(pg.pool());
        description = pg::describe(settings.storeUrl);
        const bool sharing = !settings.leaderboardsUrl.empty();
        serversLock = std::make_unique<pg::Connection>(settings.storeUrl, std::chrono::seconds(5));
        const char* claim = sharing ? "SELECT pg_try_advisory_lock_shared($1)" : "SELECT pg_try_advisory_lock($1)";
        if (serversLock->exec(claim, pg::Params().add(kServersLock)).text(0, 0) != "t") {
            throw ServicesStartError(sharing ? "a server without --leaderboards holds the data in " + description + " for itself"
                                             : "other servers use the data in " + description +
                                                   "; without --leaderboards a database serves one server");
        }
    }

    void shareLeaderboards(const ServicesSettings& settings, ServicesLog& log) {
        auto& pg = static_cast<PgStore&>(*store);
        const redis::ParsedUrl redisUrl = redis::parseUrl(settings.leaderboardsUrl);
        // A connection for each request thread, and the upkeep's.
        redis = std::make_unique<redis::Pool>(*redisUrl.address, settings.leaderboardsPassword,
                                              static_cast<std::size_t>(settings.http.workerThreads + settings.http.passwordThreads + 1));
        ranks = std::make_unique<RedisRanks>(*redis, redisPrefixOf(pg.storeId()), statisticNames(settings));
        addressBudget = std::make_unique<SharedRequestBudget>(*redis, redisPrefixOf(pg.storeId()) + "address:", settings.perAddress);
        impressions = std::make_unique<RedisImpressionBook>(*redis, redisPrefixOf(pg.storeId()) + "impression:");
        description += ", the leaderboards in Redis at " + redisUrl.address->text();
        auto data = std::make_unique<SharedPlayerData>(pg, *ranks, settings.statistics, log);
        shared = data.get();
        players = std::move(data);
    }
};

ServicesBackend::ServicesBackend(const ServicesSettings& settings, ServicesLog& log) {
    try {
        parts_ = std::make_unique<Parts>(settings, log);
    } catch (const StoreError& failure) {
        throw ServicesStartError(failure.what());
    }
}

ServicesBackend::~ServicesBackend() = default;

Store& ServicesBackend::store() { return *parts_->store; }
PlayerData& ServicesBackend::players() { return *parts_->players; }
AnalyticsStore& ServicesBackend::analytics() { return *parts_->analytics; }
ConsentStore& ServicesBackend::consents() { return *parts_->consents; }
const std::string& ServicesBackend::description() const { return parts_->description; }

SharedRequestBudget* ServicesBackend::sharedAddressBudget() { return parts_->addressBudget.get(); }
ImpressionBook* ServicesBackend::sharedImpressions() { return parts_->impressions.get(); }

std::optional<double> ServicesBackend::lastRebuildSeconds() const {
    return parts_->shared != nullptr ? parts_->shared->lastRebuildSeconds() : std::nullopt;
}

}  // namespace scopa::services
