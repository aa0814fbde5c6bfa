/*
 * Keeps each board's standings by player number in step with an index ordered by rank, so that a
 * player's value and place can both be found without a scan of the board.
 */
#include "leaderboards.h"

#include <algorithm>

namespace scopa::services {

// The index finds an entry by its old value and moment, so it must be erased before the slot is
// overwritten. A standing that is not present just removes the player.
void Board::set(std::uint32_t player, Standing standing) {
    if (player >= standings_.size()) standings_.resize(std::max<std::size_t>(player + 1, standings_.size() * 3 / 2));
    Standing& slot = standings_[player];
    if (slot.present()) index_.erase({slot.value, slot.reached, player});
    slot = standing;
    if (slot.present()) index_.insert({slot.value, slot.reached, player});
}

std::optional<std::size_t> Board::position(std::uint32_t player) const {
    const Standing slot = standing(player);
    if (!slot.present()) return std::nullopt;
    return index_.position({slot.value, slot.reached, player});
}

// Player numbers without a key get an empty standing.
void Board::assign(std::vector<RankKey> keys) {
    std::sort(keys.begin(), keys.end(), ranksAbove);
    std::uint32_t highest = 0;
    for (const RankKey& key : keys) highest = std::max(highest, key.player);
    standings_.assign(keys.empty() ? 0 : highest + 1, Standing{});
    for (const RankKey& key : keys) standings_[key.player] = {key.value, key.reached};
    index_.assignSorted(keys);
}

const Board* Leaderboards::find(std::string_view statistic) const {
    const auto it = boards_.find(statistic);
    return it == boards_.end() ? nullptr : &it->second;
}

// With position 50, size 200 and max 10, above is 4 and the window starts at 46. Position 199
// would give 195, which lastStart pulls back to 190. max must be at least 1, or max - 1 wraps
// round.
std::size_t aroundStart(std::size_t position, std::size_t size, std::size_t max) {
    const std::size_t above = (max - 1) / 2;
    const std::size_t start = position > above ? position - above : 0;
    const std::size_t lastStart = size > max ? size - max : 0;
    return std::min(start, lastStart);
}

}  // namespace scopa::services
