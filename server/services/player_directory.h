#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "store.h"

namespace scopa::services {

// What every leaderboard row shows of a player, kept in memory for all of
// them (about 150 bytes a player), so that a window of 100 rows needs no
// trip to the store. Not thread-safe: its owner locks.
class PlayerDirectory {
public:
    const PlayerRecord* find(std::uint32_t number) const {
        return number < players_.size() && players_[number].number == number && number != 0 ? &players_[number] : nullptr;
    }
    PlayerRecord* find(std::uint32_t number) {
        return const_cast<PlayerRecord*>(static_cast<const PlayerDirectory*>(this)->find(number));
    }
    std::optional<std::uint32_t> byPublicId(std::uint64_t publicId) const { return lookUp(byPublicId_, publicId); }
    std::optional<std::uint32_t> bySocialUser(std::uint64_t socialUserId) const { return lookUp(bySocialUser_, socialUserId); }

    void add(PlayerRecord player) {
        if (player.number >= players_.size()) players_.resize(std::max<std::size_t>(player.number + 1, players_.size() * 3 / 2));
        byPublicId_[player.publicId] = player.number;
        bySocialUser_[player.socialUserId] = player.number;
        players_[player.number] = std::move(player);
    }
    void reserve(std::size_t players) {
        players_.reserve(players + 1);
        byPublicId_.reserve(players);
        bySocialUser_.reserve(players);
    }
    std::size_t size() const { return byPublicId_.size(); }

private:
    static std::optional<std::uint32_t> lookUp(const std::unordered_map<std::uint64_t, std::uint32_t>& map, std::uint64_t key) {
        const auto it = map.find(key);
        if (it == map.end()) return std::nullopt;
        return it->second;
    }

    std::vector<PlayerRecord> players_;  // by number; slot 0 and gaps have number 0
    std::unordered_map<std::uint64_t, std::uint32_t> byPublicId_;
    std::unordered_map<std::uint64_t, std::uint32_t> bySocialUser_;
};

// Player ids as clients see them: 16 upper-case hexadecimal digits.
std::string formatPlayerId(std::uint64_t publicId);
// Either case is accepted; anything but 16 hex digits is none.
std::optional<std::uint64_t> parsePlayerId(std::string_view text);

}  // namespace scopa::services
