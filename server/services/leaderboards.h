#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chunked_array.h"
#include "rank_index.h"

namespace scopa::services {

// One player's value on one statistic; `reached` 0 means no value.
struct Standing {
    std::int64_t value = 0;
    std::uint64_t reached = 0;
    bool present() const { return reached != 0; }
};

// The board of one statistic: every player's standing, and the index that
// orders them. A player's first standing on a board of millions costs what
// any other change costs: the standings grow a chunk at a time, never by
// a copy of them all, and prepare() makes the memory for the change ahead.
// Not thread-safe: its owner locks.
class Board {
public:
    Standing standing(std::uint32_t player) const {
        const Standing* slot = standings_.find(player);
        return slot != nullptr ? *slot : Standing{};
    }
    void set(std::uint32_t player, Standing standing);
    // Makes ahead what set(player, ...) may need to allocate, so that it
    // takes no time under the lock that holds readers out. The one writer
    // may call it beside readers: it touches nothing they read.
    void prepare(std::uint32_t player) {
        standings_.prepare(player);
        index_.prepareInsert();
    }
    std::optional<std::size_t> position(std::uint32_t player) const;
    std::size_t size() const { return index_.size(); }
    void window(std::size_t start, std::size_t count, std::vector<RankKey>& out) const { index_.window(start, count, out); }

    // Replaces the board with these standings, in board order as the store
    // reads them (sorted here only if they are not), for the start-up load.
    // Throws StoreError for two standings with the same value and moment.
    void assign(std::vector<RankKey> keys);

private:
    RankIndex index_;
    ChunkedArray<Standing> standings_;  // by player number
};

// The boards of the statistics the title declares, made at start: no
// request makes one.
class Leaderboards {
public:
    const Board* find(std::string_view statistic) const;
    Board* find(std::string_view statistic) {
        return const_cast<Board*>(static_cast<const Leaderboards*>(this)->find(statistic));
    }
    Board& add(const std::string& statistic) { return boards_[statistic]; }
    const std::map<std::string, Board, std::less<>>& all() const { return boards_; }

private:
    std::map<std::string, Board, std::less<>> boards_;
};

// The first entry of a window of `max` rows around `position` on a board of
// `size`: as many rows above as below (one more below when `max` is even),
// shifted so that the window stays on the board at either end.
std::size_t aroundStart(std::size_t position, std::size_t size, std::size_t max);

}  // namespace scopa::services
