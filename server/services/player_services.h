#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "declared_statistics.h"
#include "identity.h"
#include "player_data.h"
#include "player_directory.h"  // player ids as clients see them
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

struct PlayerProfile {
    std::string playerId;
    std::optional<std::string> displayName;
    std::string avatarUrl;
};

// The player and leaderboard service: what the requests may ask and post,
// checked before anything is kept, over the player data that keeps and
// finds it (one server's memory, or stores that servers share). Every
// operation throws ApiError for what it refuses, before it changes
// anything.
class PlayerServices {
public:
    // Over `data`, which outlives the services.
    PlayerServices(PlayerData& data, Identity& identity, PlayerServicesSettings settings, WallClock clock);
    // One server's services, their data held in memory over `store`
    // (MemoryPlayerData), loaded now.
    PlayerServices(Store& store, Identity& identity, PlayerServicesSettings settings, WallClock clock);
    ~PlayerServices();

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
    std::string issueTicket(std::uint32_t player);
    void forgetExpiredNowAndThen();
    const DeclaredStatistic& declaration(std::string_view statistic) const;
    PlayerProfile profileOf(const PlayerRecord& player) const;
    PlayerRecord playerOf(std::uint32_t number) const;

    std::unique_ptr<PlayerData> ownData_;  // when the services made their data
    PlayerData& data_;
    Identity& identity_;
    PlayerServicesSettings settings_;
    WallClock clock_;
    std::atomic<UnixSeconds> nextPurge_{0};
};

}  // namespace scopa::services
