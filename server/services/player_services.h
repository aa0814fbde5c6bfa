#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "declared_statistics.h"
#include "identity.h"
#include "leaderboards.h"
#include "player_directory.h"
#include "store.h"
#include "wall_clock.h"

namespace scopa::services {

struct PlayerServicesSettings {
    std::string titleId = "scopa";
    std::chrono::seconds ticketLifetime = std::chrono::hours(24);
    std::vector<DeclaredStatistic> statistics = defaultStatistics();
    // The base that the addresses the services hand out are written
    // against ("http://HOST:PORT", no trailing "/"); an HTTP server that
    // is given none sets its own listening address before it serves.
    std::string publicUrl;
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

// One row of a leaderboard, handed to the caller's visit while the
// services hold their read lock: the display name is valid only during the
// visit, and the visit must not call back into the services.
struct LeaderboardRow {
    std::size_t position = 0;
    std::int64_t value = 0;
    std::uint64_t publicId = 0;  // 0 only for a standing whose player the store lacks
    std::optional<std::string_view> displayName;
    std::uint64_t socialUserId = 0;
    AvatarPicture avatar = AvatarPicture::None;
};
using RowVisit = std::function<void(const LeaderboardRow&)>;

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
    // Only this player's own public picture address at the identity service
    // is taken (400 for any other); what is kept is which picture it is.
    void setAvatarUrl(std::uint32_t player, const std::string& url);
    // Only declared statistics, each named once, each value within its
    // declared bounds; one bad value refuses the whole post (400).
    void postStatistics(std::uint32_t player, const std::vector<StatisticValue>& values);
    // All of the player's statistics, by name, or those named (in the order
    // asked, leaving out those the player has no value for).
    std::vector<StatisticValue> statistics(std::uint32_t player, const std::optional<std::vector<std::string>>& names) const;

    // The rows of a window of the board, in order, each to `visit`. A
    // statistic that is not declared has no rows.
    void top(std::string_view statistic, std::int64_t start, std::int64_t max, const RowVisit& visit) const;
    void around(std::string_view statistic, std::string_view playerId, std::int64_t max, const RowVisit& visit) const;

    // The base of the addresses handed out (see PlayerServicesSettings).
    const std::string& publicUrl() const { return settings_.publicUrl; }
    // Sets it; only before the services serve, while no request runs.
    void setPublicUrl(std::string url) { settings_.publicUrl = std::move(url); }
    // A player's avatar address written out against publicUrl(); empty for none.
    std::string avatarUrlOf(const PlayerRecord& player) const;

    PlayerProfile account(std::uint32_t player) const;
    PlayerProfile profile(std::string_view playerId) const;
    // The top three of the "total_score" points won in each finished
    // calendar month (UTC), the newest month first.
    std::vector<Champion> champions();

    std::size_t playerCount() const;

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
    const DeclaredStatistic& declaration(std::string_view statistic) const;
    // The caller holds `state_`.
    void visitRows(const Board& board, std::size_t start, std::size_t count, const RowVisit& visit) const;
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
