#pragma once

#include <cstdint>
#include <filesystem>
#include <random>

namespace scopa::services {
class PgStore;
}

namespace scopa::services::bench {

// "total_score"s as a board of real players spreads them: games played
// drawn long-tailed, 40 on average, about 350 points a game, in hundreds as
// the game posts them. Many small totals, few large ones, many ties.
class BoardTotals {
public:
    std::int64_t operator()(std::mt19937_64& random) { return static_cast<std::int64_t>(games_(random) * 3.5) * 100; }

private:
    std::exponential_distribution<double> games_{1.0 / 40.0};
};

// Fills the services database in `dataDir` with `players` players numbered
// after the ones it holds, each with a display name and a "total_score"
// drawn from BoardTotals. Returns the players added.
std::uint32_t seedPlayers(const std::filesystem::path& dataDir, std::uint32_t players, std::uint64_t seed);
// The same in a PostgreSQL store that servers share.
std::uint32_t seedPlayers(PgStore& store, std::uint32_t players, std::uint64_t seed);

}  // namespace scopa::services::bench
