#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/ref.h"
#include "services/player_service_client.h"

namespace engine {
class Device;
}

namespace scopa {

// A batch loader of leaderboards into a cache, with class-level state only
// (kept per device).
struct PlayfabManager {
    std::vector<std::string> LeaderboardList{"best_time", "high_score", "total_score"};
    int MaxLeaderboardEntries = 7;
    std::map<std::string, std::vector<::services::PlayerLeaderboardEntry>> LeaderboardData;
    int leaderboardSuccessCount = 0;
    int leaderboardErrorCount = 0;
    bool IsLoggedIn = false;
    // Owns the requests of the batch load: they live as long as the device.
    engine::Lifetime lifetime;

    static PlayfabManager& of(engine::Device& device);

    // Logs in with the social access token, making the account if needed.
    static void Login(engine::Device& device, std::function<void()> onSuccess, std::function<void()> onFailure);
    static void UpdateStatistic(engine::Device& device, const std::string& statistic, int value);
    // One top-list request per statistic of LeaderboardList, all at once;
    // once every one has answered, `onFailure` if any failed, else
    // `onSuccess`, exactly once.
    static void LoadLeaderboards(engine::Device& device, std::function<void()> onSuccess, std::function<void()> onFailure);
    // The cached list; a statistic that is not in the cache is an error
    // (std::out_of_range).
    static const std::vector<::services::PlayerLeaderboardEntry>& GetLeaderboard(engine::Device& device, const std::string& statistic);
};

}  // namespace scopa
