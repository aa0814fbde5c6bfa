#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <memory>
#include <string>
#include <vector>

#include "pg_store.h"
#include "postgres.h"
#include "secrets.h"
#include "services_settings.h"
#include "sqlite_store.h"
#include "support/store_servers.h"

namespace scopa::services::testing {

// The PostgreSQL and Redis servers the shared configuration's tests use.
struct SharedStoreAddresses {
    std::string postgres;  // a connection string to the cluster's database "postgres"
    std::string redis;
};

// The servers a whole test run shares, started once by the shared-stores
// program (the run's fixture, which names its file in SCOPA_TEST_STORES);
// a test binary run alone starts its own, once, which end with it.
inline const SharedStoreAddresses& sharedStores() {
    static const SharedStoreAddresses addresses = [] {
        SharedStoreAddresses found;
        if (const char* file = std::getenv("SCOPA_TEST_STORES"); file != nullptr && *file != '\0') {
            std::ifstream in(file);
            for (std::string line; std::getline(in, line);) {
                if (line.starts_with("postgres=")) found.postgres = line.substr(9);
                if (line.starts_with("redis=")) found.redis = line.substr(6);
            }
            if (found.postgres.empty() || found.redis.empty()) throw std::runtime_error(std::string("no store servers named in ") + file);
            return found;
        }
        struct Own {
            std::filesystem::path folder = std::filesystem::temp_directory_path() / ("scopa-stores-" + std::to_string(::getpid()));
            scopa::testing::ScratchPostgres postgres{folder / "postgres"};
            scopa::testing::ScratchRedis redis{folder / "redis"};
            ~Own() {
                std::error_code ignored;
                std::filesystem::remove_all(folder, ignored);
            }
        };
        static Own own;
        found.postgres = own.postgres.conninfo();
        found.redis = own.redis.url();
        return found;
    }();
    return addresses;
}

// Where the services under test keep their data. The services' suite runs
// twice from the same cases: embedded (SQLite files and this server's
// memory, the default) and shared (PostgreSQL and Redis), chosen by
// SCOPA_TEST_BACKEND=shared, or by SCOPA_TEST_STORES naming the servers
// of the run. In the shared configuration each backend is
// a fresh schema of the shared cluster, and the ranks it keeps in Redis
// are named after it, so tests running at once never meet.
class TestBackend {
public:
    TestBackend() {
        if (!shared()) return;
        schema_ = "test_" + std::to_string(randomBits(48));
        pg::Connection(sharedStores().postgres, std::chrono::seconds(10)).exec(("CREATE SCHEMA " + schema_).c_str());
        storeUrl_ = sharedStores().postgres + "?options=-csearch_path%3D" + schema_;
    }
    ~TestBackend() {
        if (schema_.empty()) return;
        try {
            pg::Connection(sharedStores().postgres, std::chrono::seconds(10)).exec(("DROP SCHEMA " + schema_ + " CASCADE").c_str());
        } catch (const StoreError&) {
            // Gone with the cluster at the end of the run.
        }
    }
    TestBackend(const TestBackend&) = delete;
    TestBackend& operator=(const TestBackend&) = delete;

    static bool shared() {
        const char* backend = std::getenv("SCOPA_TEST_BACKEND");
        const char* stores = std::getenv("SCOPA_TEST_STORES");
        return (backend != nullptr && std::string(backend) == "shared") || (stores != nullptr && *stores != '\0');
    }

    void apply(ServicesSettings& settings) const {
        if (!shared()) return;
        settings.storeUrl = storeUrl_;
        settings.leaderboardsUrl = sharedStores().redis;
    }
    // The same, as scopa-server's flags.
    std::vector<std::string> flags() const {
        if (!shared()) return {};
        return {"--store", storeUrl_, "--leaderboards", sharedStores().redis};
    }
    // The store as a server with these settings keeps it, opened beside it.
    std::unique_ptr<Store> openStore(const std::filesystem::path& dataDir) const {
        if (!shared()) return std::make_unique<SqliteStore>(dataDir / "services.sqlite");
        return std::make_unique<PgStore>(storeUrl_, 2);
    }
    const std::string& storeUrl() const { return storeUrl_; }

    // Everything stored, as text, by where: the files of the data folder,
    // or every row of the schema's tables.
    std::vector<std::pair<std::string, std::string>> storedContents(const std::filesystem::path& dataDir) const {
        std::vector<std::pair<std::string, std::string>> contents;
        if (!shared()) {
            for (const auto& entry : std::filesystem::directory_iterator(dataDir)) {
                std::ifstream file(entry.path(), std::ios::binary);
                contents.emplace_back(entry.path().string(), std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
            }
            return contents;
        }
        pg::Connection db(storeUrl_, std::chrono::seconds(10));
        const pg::Result tables = db.exec(("SELECT table_name FROM information_schema.tables WHERE table_schema = '" + schema_ + "'").c_str());
        for (int row = 0; row < tables.rows(); ++row) {
            const std::string table(tables.text(row, 0));
            const pg::Result rows = db.exec(("SELECT coalesce(string_agg(t::text, E'\\n'), '') FROM " + table + " t").c_str());
            contents.emplace_back(table, std::string(rows.text(0, 0)));
        }
        return contents;
    }

private:
    std::string schema_;
    std::string storeUrl_;
};

}  // namespace scopa::services::testing
