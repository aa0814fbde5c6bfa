/*
 * Keeps each board's standings by player number and its rank index in step: every index key is
 * rebuilt from the stored standing, so the two must change together.
 */
#include "leaderboards.h"

#include <algorithm>

#include "store.h"

namespace scopa::services {

void Board::set(std::uint32_t player, Standing standing) {
    Standing& slot = standings_.grow(player);
    // The old key is erased before the slot is overwritten, as only the slot still knows its value
    // and moment.
    if (slot.present()) index_.erase({slot.value, slot.reached, player});
    slot = standing;
    if (slot.present()) index_.insert({slot.value, slot.reached, player});
}

std::optional<std::size_t> Board::position(std::uint32_t player) const {
    const Standing slot = standing(player);
    if (!slot.present()) return std::nullopt;
    return index_.position({slot.value, slot.reached, player});
}

void Board::assign(std::vector<RankKey> keys) {
    const auto outOfOrder = [](const RankKey& a, const RankKey& b) { return !ranksAbove(a, b); };
    // Equal neighbours count as out of order too, so any pair still failing after the sort is a
    // tie.
    if (std::adjacent_find(keys.begin(), keys.end(), outOfOrder) != keys.end()) {
        std::sort(keys.begin(), keys.end(), ranksAbove);
        if (std::adjacent_find(keys.begin(), keys.end(), outOfOrder) != keys.end()) {
            throw StoreError("two standings of one statistic share a value and the moment it was reached");
        }
    }
    standings_ = {};
    for (const RankKey& key : keys) standings_.grow(key.player) = {key.value, key.reached};
    index_.assignSorted(keys);
}

const Board* Leaderboards::find(std::string_view statistic) const {
    const auto it = boards_.find(statistic);
    return it == boards_.end() ? nullptr : &it->second;
}

std::size_t aroundStart(std::size_t position, std::size_t size, std::size_t max) {
    const std::size_t above = (max - 1) / 2;
    const std::size_t start = position > above ? position - above : 0;
    // With size 100 and max 10, position 50 starts at 46, but position 98 would start at 94 and is
    // pulled back to 90.
    const std::size_t lastStart = size > max ? size - max : 0;
    return std::min(start, lastStart);
}

}  // namespace scopa::services
