#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "identity.h"
#include "leaderboards.h"
#include "player_directory.h"
#include "store.h"
#include "wall_clock.h"

namespace scopa::services {

struct PlayerServicesSettings {
    std::string titleId = "scopa";
    std::chrono::seconds ticketLifetime = std::chrono::hours(24);
    // Live tickets one player may hold; a new one revokes the oldest.
    std::size_t ticketsPerPlayer = 8;
};

struct SocialLogin {
    std::string titleId;
    std::string accessToken;
    bool createAccount = false;
    bool wantProfile = false;
};

struct SocialLoginResult {
    std::string sessionTicket;
    std::string playerId;
    bool newlyCreated = false;
    std::optional<std::string> displayName;
};

struct StatisticValue {
    std::string name;
    std::int64_t value = 0;
    friend bool operator==(const StatisticValue&, const StatisticValue&) = default;
};

struct LeaderboardEntry {
    std::size_t position = 0;
    std::string playerId;
    std::optional<std::string> displayName;
    std::string avatarUrl;
    std::int64_t value = 0;
};

struct PlayerProfile {
    std::string playerId;
    std::optional<std::string> displayName;
    std::string avatarUrl;
};

struct Champion {
    std::string name;
    std::uint64_t userId = 0;
    std::int64_t score = 0;
    int rank = 0;
    int month = 0;
    int year = 0;
};

// The player and leaderboard service. Players, their standings and the live
// session tickets are held in memory, loaded from the store at start;
// every change is made durable in the store first and then applied in
// memory, under one writer lock so that both see changes in the same order.
// Reads share a lock and never touch the store, except the winners list.
// Every operation throws ApiError for what it refuses, before it changes
// anything.
class PlayerServices {
public:
    PlayerServices(Store& store, Identity& identity, PlayerServicesSettings settings, WallClock clock);

    SocialLoginResult loginWithSocial(const SocialLogin& login);
    // The player a live ticket belongs to, or 401.
    std::uint32_t playerForTicket(std::string_view ticket) const;
    // Revokes a live ticket, or 401.
    void logout(std::string_view ticket);

    // The name as it is kept (in NFC); 400 for one that could mislead (see
    // checkName) or has not 3 to 25 characters.
    std::string setDisplayName(std::uint32_t player, const std::string& name);
    void setAvatarUrl(std::uint32_t player, const std::string& url);
    void postStatistics(std::uint32_t player, const std::vector<StatisticValue>& values);
    // All of the player's statistics, by name, or those named (in the order
    // asked, leaving out those the player has no value for).
    std::vector<StatisticValue> statistics(std::uint32_t player, const std::optional<std::vector<std::string>>& names) const;

    std::vector<LeaderboardEntry> top(std::string_view statistic, std::int64_t start, std::int64_t max) const;
    std::vector<LeaderboardEntry> around(std::string_view statistic, std::string_view playerId, std::int64_t max) const;

    PlayerProfile account(std::uint32_t player) const;
    PlayerProfile profile(std::string_view playerId) const;
    // The top three of the "total_score" points won in each finished
    // calendar month (UTC), the newest month first.
    std::vector<Champion> champions();

    std::size_t playerCount() const;

    static constexpr const char* kTotalScore = "total_score";
    // The most one post of "total_score" can add: what one game can give,
    // times 100 as the game posts it. The count gives at most 4 points. A
    // player makes 18 plays; each may sweep the table (a scopa, 1 point) with
    // a true falsetta claiming at most four table cards (5 falsetta points).
    // Each of the opponent's 18 plays may be a false claim caught by the
    // player (at most 5 points). The disconnection award (200) is far below.
    static constexpr std::int64_t kMostPointsOfOneGame = (4 + 18 * (1 + 5) + 18 * 5) * 100;
    static constexpr std::size_t kMaxStatistics = 32;
    static constexpr std::size_t kMaxValuesPerPost = 10;
    static constexpr std::int64_t kMaxEntries = 100;
    static constexpr std::size_t kMinDisplayName = 3;
    static constexpr std::size_t kMaxDisplayName = 25;

private:
    struct DigestHash {
        std::size_t operator()(const Digest& digest) const {
            std::size_t value = 0;
            for (std::size_t i = 0; i < sizeof value; ++i) value = value << 8 | digest[i];
            return value;
        }
    };
    struct Ticket {
        std::uint32_t player = 0;
        UnixSeconds expiresAt = 0;
    };

    void load();
    std::uint32_t createPlayer(std::uint64_t socialUserId);
    std::string issueTicket(std::uint32_t player);
    void forgetExpiredNowAndThen();
    LeaderboardEntry entryFor(const RankKey& key, std::size_t position) const;
    std::vector<LeaderboardEntry> entries(const Board& board, std::size_t start, std::size_t count) const;
    PlayerProfile profileOf(const PlayerRecord& player) const;
    // The number of the player a client's player id names: 400 for no id,
    // 404 for nobody. The caller holds `state_`.
    std::uint32_t numberOf(std::string_view playerId) const;

    Store& store_;
    Identity& identity_;
    PlayerServicesSettings settings_;
    WallClock clock_;

    // Taken by every change, around the store's write and the memory update.
    std::mutex writing_;
    // Guards everything below it. Readers share it; a writer holds it only
    // while it applies a change already stored.
    mutable std::shared_mutex state_;
    PlayerDirectory players_;
    Leaderboards boards_;
    std::unordered_map<Digest, Ticket, DigestHash> tickets_;
    std::uint64_t lastReached_ = 0;  // written under `writing_`
    UnixSeconds nextPurge_ = 0;

    std::mutex championsMutex_;
    int championsMonth_ = -1;
    std::vector<MonthWinner> winners_;
};

}  // namespace scopa::services
