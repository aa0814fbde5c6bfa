#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "chunked_array.h"
#include "id_table.h"
#include "store.h"

namespace scopa::services {

static_assert(sizeof(PlayerRecord) <= 64, "a player's record is read once per leaderboard row: one cache line");

// What every leaderboard row shows of a player, kept in memory for all of
// them, so that a window of 100 rows needs no trip to the store: by the
// store's dense player number, and by the player id clients name players
// by. Adding a player never copies the others, whatever their number (see
// ChunkedArray, IdTable), and what it allocates can be made ahead. Not
// thread-safe: its owner locks.
class PlayerDirectory {
public:
    const PlayerRecord* find(std::uint32_t number) const {
        const PlayerRecord* player = players_.find(number);
        return player != nullptr && player->number == number && number != 0 ? player : nullptr;
    }
    PlayerRecord* find(std::uint32_t number) {
        return const_cast<PlayerRecord*>(static_cast<const PlayerDirectory*>(this)->find(number));
    }
    std::optional<std::uint32_t> byPublicId(std::uint64_t publicId) const { return byPublicId_.find(publicId); }

    // Makes ahead what add(player) may need to allocate, so that it takes
    // no time under the lock that holds readers out. The one writer may
    // call it beside readers, with no other change before add(player).
    void prepare(const PlayerRecord& player) {
        players_.prepare(player.number);
        byPublicId_.prepare(player.publicId);
    }
    void add(PlayerRecord player) {
        byPublicId_.put(player.publicId, player.number);
        PlayerRecord& slot = players_.grow(player.number);
        slot = std::move(player);
    }
    // Replaces everything with the store's players, for the start-up load.
    void load(Store& store);
    std::size_t size() const { return byPublicId_.size(); }

private:
    ChunkedArray<PlayerRecord> players_;  // by number; slot 0 and gaps have number 0
    IdTable byPublicId_;
};

// Player ids as clients see them: 16 upper-case hexadecimal digits.
std::string formatPlayerId(std::uint64_t publicId);
// The same 16 digits written at `at`; the end of them.
char* putPlayerId(char* at, std::uint64_t publicId);
// Either case is accepted; anything but 16 hex digits is none.
std::optional<std::uint64_t> parsePlayerId(std::string_view text);

}  // namespace scopa::services
