#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/coroutine.h"
#include "engine/picture.h"
#include "services/player_service_client.h"
#include "services/social_client.h"

namespace scopa {

// One record of the winners service.
struct PlayfabUser {
    std::string name;
    long long user_id = 0;
    long long score = 0;
    int rank = 0;
    int month = 0;
    int year = 0;
};
struct RootObject {
    std::vector<PlayfabUser> users;
};

// The game's client of the player and leaderboard service, which also drives
// the social login and builds the player's names from the social profile.
// One per device for the whole run: the first made survives every scene
// change, and a copy made by a later load of its scene destroys itself.
class Playfab : public engine::Component {
public:
    // The player's value of the last statistic read by GetCurrentScoreOnLeaderboard.
    int currentScore = 0;
    // The short user name built from the social profile.
    std::string currentUserName;
    // The player's social picture address, sent as the avatar address.
    std::string currentUserUrlProfilePicture;
    // The player's own picture, kept by the first top-list component that downloads it.
    std::optional<engine::Picture> yourImage;
    // The opponent's picture, when a table has downloaded it.
    std::optional<engine::Picture> imgOpponent;
    // The last top list read by GetPlayersFromLeaderboard, in rank order.
    std::vector<std::string> PlayersName;
    std::vector<int> PlayersScore;
    // True when the current login was started by the player's tap; false for
    // the silent login at start-up.
    bool CambiaNome = false;

    // The single instance of the device, or null before the first scene.
    static Playfab* instance(engine::Device& device);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    // The social login, its profile request and the names built from it.
    void LoginWithFacebook();
    void FBPlayFabLoginAndRetrieveData();
    void GetUserDataCallback(const ::services::GraphResult& result);
    // The service login with the social access token, and what follows it.
    void FBFase2();
    void OnLoginSuccess(const ::services::LoginResult& result);

    void AddPoints(int score);
    void UpdateLeaderboard(const std::string& statistic, int score);
    void GetCurrentScoreOnLeaderboard(const std::string& statistic);
    void GetPlayersFromLeaderboard(const std::string& statistic);
    void ChambiaNome(const std::string& name);
    void RefreshLeaderboards();
    void GetHistoryWinners();

    // The winners list as GetHistoryWinners read it last; for tests and logs.
    const RootObject& lastWinners() const { return winners_; }

private:
    engine::Coroutine AvvioSocial();
    void logError(const std::string& what, const ::services::ServiceError& error);

    bool duplicate_ = false;
    RootObject winners_;
};

}  // namespace scopa
