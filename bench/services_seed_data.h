#pragma once

#include <cstdint>
#include <filesystem>

namespace scopa::services::bench {

// Fills the services database in `dataDir` with `players` players numbered
// after the ones it holds, each with a display name and a "total_score"
// drawn from a long-tailed spread (many small totals, few large ones, many
// ties), as a board of real players would look. Returns the players added.
std::uint32_t seedPlayers(const std::filesystem::path& dataDir, std::uint32_t players, std::uint64_t seed);

}  // namespace scopa::services::bench
