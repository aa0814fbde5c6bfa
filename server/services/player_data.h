#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store.h"

namespace scopa::services {

struct StatisticValue {
    std::string name;
    std::int64_t value = 0;
    friend bool operator==(const StatisticValue&, const StatisticValue&) = default;
};

// One row of a leaderboard, handed to the caller's visit while the data is
// held: the display name is valid only during the visit, and the visit
// must not call back into the services.
struct LeaderboardRow {
    std::size_t position = 0;
    std::int64_t value = 0;
    std::uint64_t publicId = 0;  // 0 only for a standing whose player the store lacks
    std::optional<std::string_view> displayName;
    std::uint64_t socialUserId = 0;
    AvatarPicture avatar = AvatarPicture::None;
};
using RowVisit = std::function<void(const LeaderboardRow&)>;

struct Champion {
    std::string name;
    std::uint64_t userId = 0;
    std::int64_t score = 0;
    int rank = 0;
    int month = 0;
    int year = 0;
};

// A winner as the list shows them: the player's display name as it is now
// (the player id when there is none); `player` is null for a winner the
// store no longer has.
Champion championOf(const MonthWinner& winner, const PlayerRecord* player);

// Where the player services find what they serve between requests: one
// server's memory, loaded from its store at start (MemoryPlayerData), or
// stores that several servers share and read per request
// (SharedPlayerData). The services check every request before they come
// here; these calls only keep and find. Safe to call from several threads.
class PlayerData {
public:
    virtual ~PlayerData() = default;

    // The player of a live ticket, or none.
    virtual std::optional<std::uint32_t> ticketOwner(const Digest& hash, UnixSeconds now) const = 0;
    // Keeps a new ticket, revoking the player's live ones but the `keep`
    // that expire last.
    virtual void addTicket(const SecretRecord& ticket, std::size_t keep, UnixSeconds now) = 0;
    // False for a ticket that is not kept.
    virtual bool revokeTicket(const Digest& hash) = 0;
    // Forgets what expired: tokens, tickets, old login attempts.
    virtual void purgeExpired(UnixSeconds now) = 0;

    virtual std::optional<std::uint32_t> playerOfSocialUser(std::uint64_t socialUserId) = 0;
    // A new player for the social user, with a fresh random public id;
    // when a twin request made one meanwhile, that one, and false.
    virtual std::pair<PlayerRecord, bool> addPlayer(std::uint64_t socialUserId, UnixSeconds now) = 0;
    virtual std::optional<PlayerRecord> player(std::uint32_t number) const = 0;
    virtual std::optional<PlayerRecord> playerById(std::uint64_t publicId) const = 0;
    virtual void setDisplayName(std::uint32_t player, const std::string& name) = 0;
    virtual void setAvatar(std::uint32_t player, AvatarPicture picture) = 0;
    virtual std::size_t playerCount() const = 0;

    // Keeps a post whose values were checked against their declarations.
    virtual PostOutcome post(std::uint32_t player, const std::vector<StatisticPost>& posts, int yearMonth) = 0;
    // The player's values of the declared statistics, by name.
    virtual std::vector<StatisticValue> statistics(std::uint32_t player) const = 0;
    // The rows from `start` on, in board order, each to `visit`. A
    // statistic that is not declared has none.
    virtual void top(std::string_view statistic, std::size_t start, std::size_t count, const RowVisit& visit) const = 0;
    // A window of `count` rows around a player (see aroundStart); ApiError
    // 404 for a public id no one has.
    virtual void around(std::string_view statistic, std::uint64_t publicId, std::size_t count, const RowVisit& visit) const = 0;
    // The top `perMonth` of the "total_score" points of every month before
    // `beforeYearMonth`, the newest month first.
    virtual std::vector<Champion> champions(int beforeYearMonth, int perMonth) = 0;
};

}  // namespace scopa::services
