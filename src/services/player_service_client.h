#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/device.h"
#include "engine/ref.h"
#include "engine/web_request.h"

namespace services {

// A failed request: the HTTP status (0 when no server answered) and the
// service's message, or the transport's, for the log.
struct ServiceError {
    long status = 0;
    std::string message;
};

struct StatisticUpdate {
    std::string StatisticName;
    int Value = 0;
};

struct StatisticValue {
    std::string StatisticName;
    long long Value = 0;
};

struct PlayerProfileModel {
    std::string PlayerId;
    std::optional<std::string> DisplayName;
    std::string AvatarUrl;
};

struct PlayerLeaderboardEntry {
    std::optional<std::string> DisplayName;
    std::string PlayFabId;
    int Position = 0;
    PlayerProfileModel Profile;
    long long StatValue = 0;
};

struct LoginResult {
    std::string PlayFabId;
    std::string SessionTicket;
    bool NewlyCreated = false;
    // Present when the profile was asked for.
    std::optional<PlayerProfileModel> PlayerProfile;
};

struct AccountInfo {
    std::string PlayFabId;
    std::optional<std::string> DisplayName;
};

// The client library of the player and leaderboard service: every request
// of docs/services.md that the game sends, each asynchronous with a success
// and an error callback, both run on the frame loop. A request is tied to an
// owner (the lifetime of the component that asked): if the owner goes first,
// the request is cancelled and neither callback runs. Requests other than
// the login carry the session ticket of the last successful login, which
// lives in memory for the run. Per device.
class PlayerServiceClient {
public:
    template <class T>
    using Success = std::function<void(const T&)>;
    using Done = std::function<void()>;
    using Failure = std::function<void(const ServiceError&)>;

    explicit PlayerServiceClient(engine::Device& device) : device_(device) {}

    static PlayerServiceClient& of(engine::Device& device);

    void LoginWithSocial(const std::string& accessToken, bool createAccount, bool wantProfile, const engine::Lifetime& owner,
                         Success<LoginResult> onSuccess, Failure onError);
    void UpdateUserTitleDisplayName(const std::string& name, const engine::Lifetime& owner, Done onSuccess, Failure onError);
    void UpdateAvatarUrl(const std::string& url, const engine::Lifetime& owner, Done onSuccess, Failure onError);
    void UpdatePlayerStatistics(const std::vector<StatisticUpdate>& values, const engine::Lifetime& owner, Done onSuccess,
                                Failure onError);
    // All of the player's statistics when `names` is none.
    void GetPlayerStatistics(const std::optional<std::vector<std::string>>& names, const engine::Lifetime& owner,
                             Success<std::vector<StatisticValue>> onSuccess, Failure onError);
    void GetLeaderboard(const std::string& statistic, int start, int max, const engine::Lifetime& owner,
                        Success<std::vector<PlayerLeaderboardEntry>> onSuccess, Failure onError);
    void GetLeaderboardAroundPlayer(const std::string& statistic, const std::string& playerId, int max, const engine::Lifetime& owner,
                                    Success<std::vector<PlayerLeaderboardEntry>> onSuccess, Failure onError);
    void GetAccountInfo(const engine::Lifetime& owner, Success<AccountInfo> onSuccess, Failure onError);
    void GetPlayerProfile(const std::string& playerId, const engine::Lifetime& owner, Success<PlayerProfileModel> onSuccess,
                          Failure onError);

    // True once a login succeeded in this run, until signOut.
    bool IsClientLoggedIn() const { return !ticket_.empty(); }
    // Forgets the session: later requests go out as nobody's.
    void signOut() {
        ticket_.clear();
        playerId_.clear();
    }
    const std::string& playerId() const { return playerId_; }

private:
    using Answer = std::function<void(const std::string& body)>;
    void call(const std::string& method, const std::string& path, const std::string& body, const engine::Lifetime& owner,
              Answer onAnswer, Failure onError);

    engine::Device& device_;
    std::string ticket_;
    std::string playerId_;
};

// A failed answer as a ServiceError: the service's own words ({"error":
// ...}) when it gave some, else the transport's.
ServiceError serviceErrorOf(const engine::WebResponse& response);

}  // namespace services
