// The analytics collector's insert rate with batches of 50 events, as the
// game sends them: into its SQLite store alone (one transaction and one full
// sync a batch), and through the request handler, which reads and checks the
// JSON first. Items are events; the figure is events per second.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "analytics_collector.h"
#include "api.h"
#include "deck_archives.h"
#include "settings_parts.h"
#include "sqlite_analytics_store.h"
#include "sqlite_store.h"

namespace {

using namespace scopa::services;

// Also the factor that turns iterations into items: 1,000 iterations are reported as 50,000
// events.
constexpr int kBatch = 50;
// A fixed time in seconds. The events carry it times 1000, as milliseconds, and the stored ones
// also the day number kNow / 86400, which is 19797.
constexpr std::int64_t kNow = 1710504000;

// A folder of its own for each benchmark, gone when it ends.
struct ScratchData {
    // The process id keeps two runs at once apart, but two of these alive in one process would
    // share, and empty, the same folder.
    ScratchData() : path(std::filesystem::temp_directory_path() / ("scopa-analytics-bench-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~ScratchData() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

// Pads the number to 32 hex digits, with the 33rd char for the terminating null: 258 becomes 29
// zeros and then 102.
std::string batchId(std::uint64_t n) {
    char id[33];
    std::snprintf(id, sizeof id, "%032llx", static_cast<unsigned long long>(n));
    return id;
}

void BM_StoreBatchOf50(benchmark::State& state) {
    // Declared before the store and so destroyed after it: the folder is removed once nothing here
    // uses the database.
    ScratchData data;
    SqliteAnalyticsStore store(data.path / SqliteAnalyticsStore::kFileName);
    CollectedBatch batch;
    batch.receivedAt = kNow;
    batch.properties = R"({"sign_up_method":"Google"})";
    for (int i = 0; i < kBatch; ++i) batch.events.push_back({i % 2 ? "BOT_GAME" : "STRT_BG_1_MZ_1", kNow * 1000 + i, kNow / 86400});
    std::uint64_t n = 0;
    for (auto _ : state) {
        ++n;
        // The counter goes in low byte first, so each batch of a run has a new id: 258 gives 2, 1
        // and then six zeros.
        for (int i = 0; i < 8; ++i) batch.id[i] = static_cast<std::uint8_t>(n >> (8 * i));
        benchmark::DoNotOptimize(store.addBatch(batch));
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
// Timed by the wall clock, since waiting for a disk sync takes hardly any processor time.
BENCHMARK(BM_StoreBatchOf50)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_PostBatchOf50(benchmark::State& state) {
    ScratchData data;
    ServicesSettings settings;
    settings.perAddress = {};
    // The clock stands still at the second the events carry, so they do not age during a long run.
    settings.clock = [] { return kNow; };
    SqliteStore store(data.path / "services.sqlite");
    Identity identity(store, IdentitySettings{PasswordCost::Minimum, settings.tokenLifetime}, settings.clock);
    PlayerServices players(store, identity, playerSettings(settings), settings.clock);
    SqliteAnalyticsStore analyticsStore(data.path / SqliteAnalyticsStore::kFileName);
    AnalyticsCollector collector(analyticsStore, settings.clock);
    engine::Log engineLog("bench");
    ServicesLog log(engineLog);
    DeckArchives decks(settings.decksDir);
    Api api(identity, players, collector, decks, settings, log);
    nlohmann::json events = nlohmann::json::array();
    for (int i = 0; i < kBatch; ++i) events.push_back({{"name", i % 2 ? "BOT_GAME" : "STRT_BG_1_MZ_1"}, {"at", kNow * 1000 + i}});
    ApiRequest request{"POST", "/analytics/events", {}, "", "", "", "127.0.0.1"};
    std::uint64_t n = 0;
    for (auto _ : state) {
        // Each batch needs a new id and so a new body: building the JSON text is inside the timed
        // loop and part of the figure.
        request.body = nlohmann::json{{"batch_id", batchId(++n)}, {"user_properties", {{"sign_up_method", "Google"}}}, {"events", events}}.dump();
        // The time of a refusal is not that of an insert, so a single one marks the run as failed.
        if (api.handle(request).status != 200) state.SkipWithError("a batch was refused");
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_PostBatchOf50)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
