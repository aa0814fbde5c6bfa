#include "services_seed_data.h"

#include <random>
#include <vector>

#include "sqlite_store.h"

namespace scopa::services::bench {
namespace {

// A bijection on 64 bits (splitmix64's finaliser), so that player numbers
// give distinct public ids that look random.
std::uint64_t mix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

}  // namespace

std::uint32_t seedPlayers(const std::filesystem::path& dataDir, std::uint32_t players, std::uint64_t seed) {
    std::filesystem::create_directories(dataDir);
    SqliteStore store(dataDir / "services.sqlite");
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
            player.publicId = mix(number ^ (seed << 32));
            player.socialUserId = (std::uint64_t{1} << 60) + number;  // above every real user id (those stay below 2^53)
            player.displayName = "Player " + std::to_string(number);
            batch.push_back(std::move(player));
            totals.push_back({number, "total_score", totalOf(random), number});
        }
        store.addInBulk(batch, totals);
    }
    return players;
}

}  // namespace scopa::services::bench
