/*
 * Loads a set of leaderboards into a per-device cache and reports one result for the whole batch;
 * it also logs in with the social token and posts single statistics. The static methods share the
 * object that of() returns, and the request callbacks fill its counters and map. GetLeaderboard
 * sends nothing, so a load must have stored the list before it is called.
 */
#include "profile/playfab_manager.h"

#include <memory>
#include <stdexcept>

#include "engine/device.h"
#include "services/social_client.h"

namespace scopa {

PlayfabManager& PlayfabManager::of(engine::Device& device) { return device.statics<PlayfabManager>(); }

void PlayfabManager::Login(engine::Device& device, std::function<void()> onSuccess, std::function<void()> onFailure) {
    const auto& token = ::services::SocialClient::of(device).CurrentAccessToken();
    if (!token) {
        device.log().warning("leaderboards: no access token to log in with");
        // Without a token the failure callback runs before Login returns, so the caller must be
        // ready for it at once.
        if (onFailure) onFailure();
        return;
    }
    ::services::PlayerServiceClient::of(device).LoginWithSocial(
        token->TokenString, true, false, of(device).lifetime,
        [&device, onSuccess](const ::services::LoginResult&) {
            of(device).IsLoggedIn = true;
            if (onSuccess) onSuccess();
        },
        [&device, onFailure](const ::services::ServiceError& error) {
            device.log().warning("leaderboards: login failed: " + error.message);
            if (onFailure) onFailure();
        });
}

void PlayfabManager::UpdateStatistic(engine::Device& device, const std::string& statistic, int value) {
    ::services::PlayerServiceClient::of(device).UpdatePlayerStatistics(
        {{statistic, value}}, of(device).lifetime, [&device, statistic] { device.log().info("leaderboards: posted " + statistic); },
        [&device](const ::services::ServiceError& error) { device.log().warning("leaderboards: post failed: " + error.message); });
}

void PlayfabManager::LoadLeaderboards(engine::Device& device, std::function<void()> onSuccess, std::function<void()> onFailure) {
    PlayfabManager& manager = of(device);
    // Counters and cache start afresh together. From here until its answer arrives, a statistic is
    // missing from the cache and GetLeaderboard throws for it.
    manager.leaderboardSuccessCount = 0;
    manager.leaderboardErrorCount = 0;
    manager.LeaderboardData.clear();
    // Every answer of this load counts towards the one verdict; the shared
    // callbacks make sure it is given once, on the last answer.
    auto finish = std::make_shared<std::function<void()>>([&manager, onSuccess, onFailure] {
        // The sum reaches the list size only with the last answer. For three statistics, two
        // successes and one error make 3, and the error selects onFailure; the two lists that
        // arrived stay cached.
        if (manager.leaderboardSuccessCount + manager.leaderboardErrorCount != static_cast<int>(manager.LeaderboardList.size())) return;
        if (manager.leaderboardErrorCount > 0) {
            if (onFailure) onFailure();
        } else if (onSuccess) {
            onSuccess();
        }
    });
    for (const std::string& statistic : manager.LeaderboardList) {
        ::services::PlayerServiceClient::of(device).GetLeaderboard(
            statistic, 0, manager.MaxLeaderboardEntries, manager.lifetime,
            [&manager, statistic, finish](const std::vector<::services::PlayerLeaderboardEntry>& entries) {
                // Storing and counting come before finish, so onSuccess can already read every
                // listed statistic.
                manager.LeaderboardData[statistic] = entries;
                ++manager.leaderboardSuccessCount;
                (*finish)();
            },
            [&device, &manager, statistic, finish](const ::services::ServiceError& error) {
                device.log().warning("leaderboards: " + statistic + " failed: " + error.message);
                ++manager.leaderboardErrorCount;
                (*finish)();
            });
    }
}

const std::vector<::services::PlayerLeaderboardEntry>& PlayfabManager::GetLeaderboard(engine::Device& device, const std::string& statistic) {
    // The reference points into the cache and becomes invalid when the next LoadLeaderboards
    // clears it.
    return of(device).LeaderboardData.at(statistic);
}

}  // namespace scopa
