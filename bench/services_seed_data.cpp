#include "services_seed_data.h"

#include <random>
#include <vector>

#include "engine/random.h"
#include "pg_store.h"
#include "sqlite_store.h"

namespace scopa::services::bench {
namespace {

// Seeds players numbered after the ones `store` holds, 100 000 to a
// transaction, into a store made for the default title if it has none yet.
template <class BulkStore>
std::uint32_t seedAfterLast(BulkStore& store, std::uint32_t players, std::uint64_t seed) {
    if (!store.titleId()) store.setTitleId("scopa");
    std::mt19937_64 random(seed);
    BoardTotals totalOf;
    constexpr std::uint32_t kBatch = 100'000;
    const std::uint32_t first = store.lastPlayerNumber() + 1;
    for (std::uint32_t from = 0; from < players; from += kBatch) {
        std::vector<PlayerRecord> batch;
        std::vector<StatisticRecord> totals;
        for (std::uint32_t n = from; n < std::min(players, from + kBatch); ++n) {
            const std::uint32_t number = first + n;
            PlayerRecord player;
            player.number = number;
            // A bijection: distinct numbers give distinct ids that look random.
            player.publicId = engine::splitmix64(number ^ (seed << 32));
            player.socialUserId = (std::uint64_t{1} << 60) + number;  // above every real user id (those stay below 2^53)
            player.displayName = "Player " + std::to_string(number);
            batch.push_back(std::move(player));
            totals.push_back({number, "total_score", totalOf(random), number});
        }
        store.addInBulk(batch, totals);
    }
    return players;
}

}  // namespace

std::uint32_t seedPlayers(const std::filesystem::path& dataDir, std::uint32_t players, std::uint64_t seed) {
    std::filesystem::create_directories(dataDir);
    SqliteStore store(dataDir / "services.sqlite");
    return seedAfterLast(store, players, seed);
}

std::uint32_t seedPlayers(PgStore& store, std::uint32_t players, std::uint64_t seed) { return seedAfterLast(store, players, seed); }

}  // namespace scopa::services::bench
