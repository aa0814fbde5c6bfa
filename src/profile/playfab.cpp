/*
 * Carries a player from the social login to the service login, and reads and posts scores. A login
 * runs as a chain: FBPlayFabLoginAndRetrieveData asks for the profile, GetUserDataCallback stores
 * names and starts FBFase2, and OnLoginSuccess settles the display name. CambiaNome must be set
 * before the chain starts, because its last step reads it. Score and list answers land in public
 * fields some time after the call, so readers have to allow for old or empty values; service
 * failures are logged and leave those fields as they were.
 */
#include "profile/playfab.h"

#include <nlohmann/json.hpp>

#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/web_client.h"
#include "online/pref_keys.h"
#include "profile/facebook_manager.h"
#include "profile/playfab_manager.h"
#include "profile/profile_names.h"
#include "table/utility.h"
#include "profile/profile_prefs.h"
#include "rules/constant_variables.h"
#include "scoring/results_hooks.h"
#include "scoring/running_total.h"
#include "services/services_config.h"

namespace scopa {
namespace {

// Held in the device's statics rather than in a global, so each device has its own instance.
struct PlayfabStatics {
    engine::Ref<Playfab> instance;
};

// Counted from position 0, so the request covers places 1 to 20, in line with the default nPlayers
// of LeaderboardRows.
constexpr int kTopListEntries = 20;

}  // namespace

Playfab* Playfab::instance(engine::Device& device) { return device.statics<PlayfabStatics>().instance.get(); }

void Playfab::Awake() {
    auto& statics = device().statics<PlayfabStatics>();
    if (statics.instance && statics.instance.get() != this) {
        // Set before the destruction because the other lifecycle methods check it. Without it, a
        // copy's OnDisable would clear the hooks that the surviving instance installed.
        duplicate_ = true;
        device().destroy(gameObject());
        return;
    }
    statics.instance = this;
    device().world().dontDestroyOnLoad(gameObject());
}

void Playfab::OnEnable() {
    if (duplicate_) return;
    // Both hooks capture this object, so OnDisable has to clear them before it goes away. The
    // second one files a picture under yourImage or imgOpponent, depending on whose it is.
    device().statics<ResultsHooks>().AddPoints = [this](int score) { AddPoints(score); };
    device().statics<ProfilePictures>().keep = [this](const engine::Picture& picture, bool localPlayer) {
        (localPlayer ? yourImage : imgOpponent) = picture;
    };
}

void Playfab::OnDisable() {
    if (duplicate_) return;
    device().statics<ResultsHooks>().AddPoints = nullptr;
    device().statics<ProfilePictures>().keep = nullptr;
}

void Playfab::Start() {
    if (!duplicate_) StartCoroutine(AvvioSocial());
}

engine::Coroutine Playfab::AvvioSocial() {
    co_await engine::WaitSeconds{0};
    auto& social = ::services::SocialClient::of(device());
    // When the social client is already initialised it is only activated; the silent login belongs
    // to the callback of a first initialisation.
    if (social.IsInitialized()) {
        social.ActivateApp();
        co_return;
    }
    social.Init(
        [this] {
            auto& network = ::services::SocialClient::of(device());
            network.ActivateApp();
            // The silent login: a player logged in before, whose network
            // still holds a live token.
            if (!device().prefs().getString(kNomeUtenteKey).empty() && network.IsLoggedIn()) {
                // With false, OnLoginSuccess keeps a display name the service already holds,
                // provided it has at least three characters.
                CambiaNome = false;
                FBPlayFabLoginAndRetrieveData();
            }
        },
        [this](bool isGameShown) { device().log().info(isGameShown ? "social: the game is shown again" : "social: the sign-in screen covers the game"); });
}

void Playfab::LoginWithFacebook() {
    ::services::SocialClient::of(device()).LogInWithReadPermissions({"public_profile"}, [this](const ::services::SocialLoginResult& result) {
        // An error is only logged here. The call below still runs, and it stops by itself when
        // there is no login or token.
        if (!result.Error.empty()) device().log().info("social login: " + result.Error);
        CambiaNome = true;
        FBPlayFabLoginAndRetrieveData();
    });
}

void Playfab::FBPlayFabLoginAndRetrieveData() {
    auto& social = ::services::SocialClient::of(device());
    // A cancelled or failed login ends here, without a word.
    if (!social.IsLoggedIn() || !social.CurrentAccessToken()) return;
    social.API("/me?fields=first_name,last_name,id", lifetime(), [this](const ::services::GraphResult& result) { GetUserDataCallback(result); });
}

// Stores everything the later steps read before it calls FBFase2: OnLoginSuccess takes the display
// name from the preferences and the avatar address from the field set here. The picture request
// runs beside this chain, and nothing waits for it.
void Playfab::GetUserDataCallback(const ::services::GraphResult& result) {
    engine::Device& device = this->device();
    if (!result.Error.empty()) {
        // Nothing in the game answers a failed profile request; the log says it.
        device.log().warning("social: the profile request failed: " + result.Error);
        return;
    }
    const SocialNames names = buildSocialNames(result.ResultDictionary);
    // A profile without a first name leaves the earlier short name in place; likewise, one without
    // an id keeps the earlier picture address.
    if (names.shortName) currentUserName = *names.shortName;
    auto& social = ::services::SocialClient::of(device);
    if (names.userId) {
        currentUserUrlProfilePicture = social.publicPictureUrl(*names.userId);
        device.prefs().setString(kMyAvatarUrlKey, currentUserUrlProfilePicture);
    }
    device.prefs().setString(kNomeVisualeKey, names.displayName);
    social.API("/me/picture?type=large", lifetime(), [&device](const ::services::GraphResult& picture) {
        // The widget is looked up when the picture arrives, not when it is requested, since it may
        // have come or gone meanwhile. Without one, the picture is stored directly, provided it
        // came without an error.
        if (FacebookManager* widget = FacebookManager::Instance(device)) {
            widget->ProfilePhotoCallback2(picture);
        } else if (picture.Error.empty() && picture.Texture) {
            storeProfilePicture(device, *picture.Texture);
        }
    });
    // The user name is formed once and then reused: the short name with a random ending, such as
    // "MarioR" followed by three characters. Later logins find it stored and do not draw a new
    // ending.
    std::string userName = device.prefs().getString(kSalvaUnaVoltaKey);
    if (userName.empty()) {
        userName = currentUserName + ConstantVariables::RandomString(device.random(), 3);
        device.prefs().setString(kSalvaUnaVoltaKey, userName);
    }
    if (FacebookManager* widget = FacebookManager::Instance(device)) {
        widget->SetUserName(userName);
    } else {
        storeUserName(device, userName);
    }
    device.prefs().save();
    FBFase2();
}

void Playfab::FBFase2() {
    // Read again because the profile answer came later, and the token may have gone since the
    // first check.
    const auto& token = ::services::SocialClient::of(device()).CurrentAccessToken();
    if (!token) return;
    ::services::PlayerServiceClient::of(device()).LoginWithSocial(
        token->TokenString, true, true, lifetime(), [this](const ::services::LoginResult& result) { OnLoginSuccess(result); },
        [this](const ::services::ServiceError& error) { logError("service login", error); });
}

void Playfab::OnLoginSuccess(const ::services::LoginResult& result) {
    engine::Device& device = this->device();
    device.log().info("service login: player " + result.PlayFabId + (result.NewlyCreated ? " (new)" : ""));
    auto& client = ::services::PlayerServiceClient::of(device);
    // Used only when no display name is stored: the first eight characters of the user name, or
    // "UTENTE" if that is missing too.
    const std::string fallback = cutToCharacters(device.prefs().getString(kNomeUtenteKey, "UTENTE"), 8);
    const std::string name = device.prefs().getString(kNomeVisualeKey, fallback);
    // A login by tap sends both name and avatar address, whatever the service holds. The two
    // requests are independent, so one can fail while the other succeeds.
    if (CambiaNome) {
        client.UpdateUserTitleDisplayName(
            name, lifetime(), [&device, name] { device.log().info("display name set: " + name); },
            [this](const ::services::ServiceError& error) { logError("display name", error); });
        client.UpdateAvatarUrl(currentUserUrlProfilePicture, lifetime(), nullptr,
                               [this](const ::services::ServiceError& error) { logError("avatar address", error); });
        return;
    }
    // A player the service knows by no display name (a first one it
    // refused, say) gets one now, at every start until one holds.
    const std::optional<std::string> current = result.PlayerProfile ? result.PlayerProfile->DisplayName : std::nullopt;
    // Counted in characters, not bytes: a name of two accented letters takes four bytes but still
    // counts as too short.
    if (current && characterCount(*current) >= 3) return;
    // The player id is added after an underscore, which sets apart players of the same name;
    // topListName cuts the text there again for display.
    const std::string formed = silentLoginDisplayName(name, result.PlayFabId);
    client.UpdateUserTitleDisplayName(
        formed, lifetime(), [&device, formed] { device.log().info("display name set: " + formed); },
        [this](const ::services::ServiceError& error) { logError("display name", error); });
}

// Reached through ResultsHooks as well as directly; the score is posted as given, with no sum made
// here.
void Playfab::AddPoints(int score) { UpdateLeaderboard(kTotalScoreStatistic, score); }

void Playfab::UpdateLeaderboard(const std::string& statistic, int score) {
    ::services::PlayerServiceClient::of(device()).UpdatePlayerStatistics(
        {{statistic, score}}, lifetime(), [this, statistic, score] { device().log().info("posted " + statistic + " " + std::to_string(score)); },
        [this](const ::services::ServiceError& error) { logError("statistics post", error); });
}

void Playfab::GetCurrentScoreOnLeaderboard(const std::string& statistic) {
    ::services::PlayerServiceClient::of(device()).GetPlayerStatistics(
        std::vector<std::string>{statistic}, lifetime(),
        [this](const std::vector<::services::StatisticValue>& values) {
            // An empty answer gives 0, so this field cannot tell a missing statistic from a score
            // of 0. Until the answer arrives, and after a failure, it keeps the previous value.
            currentScore = values.empty() ? 0 : static_cast<int>(values.front().Value);
        },
        [this](const ::services::ServiceError& error) { logError("statistics read", error); });
}

void Playfab::GetPlayersFromLeaderboard(const std::string& statistic) {
    ::services::PlayerServiceClient::of(device()).GetLeaderboard(
        statistic, 0, kTopListEntries, lifetime(),
        [this](const std::vector<::services::PlayerLeaderboardEntry>& entries) {
            // Cleared again on arrival: if two requests overlap, the later answer replaces the
            // earlier one instead of being added to it.
            PlayersName.clear();
            PlayersScore.clear();
            for (const auto& entry : entries) {
                // Both lists grow together, so the same index means the same player in each.
                PlayersName.push_back(topListName(entry.DisplayName, entry.PlayFabId));
                PlayersScore.push_back(static_cast<int>(entry.StatValue));
            }
        },
        [this](const ::services::ServiceError& error) { logError("top list", error); });
}

// The ending is added to whatever name is given: "Mario" is sent as "Mario_asd", and topListName
// shows it as "Mario" again.
void Playfab::ChambiaNome(const std::string& name) {
    ::services::PlayerServiceClient::of(device()).UpdateUserTitleDisplayName(
        name + "_asd", lifetime(), [this] { device().log().info("display name changed"); },
        [this](const ::services::ServiceError& error) { logError("display name", error); });
}

// Refills PlayfabManager's cache, which PanelClassifica::PostElaborazione reads. Success needs no
// answer here, and any failed list leads to a single warning.
void Playfab::RefreshLeaderboards() {
    PlayfabManager::LoadLeaderboards(
        device(), [] {}, [this] { device().log().warning("leaderboards: the batch load failed"); });
}

void Playfab::GetHistoryWinners() {
    engine::WebRequest request;
    request.url = ::services::servicesConfig(device()).winnersBase() + "/champions";
    request.timeoutSeconds = 20.0;
    // Caps the answer at 1,048,576 bytes.
    request.maxResponseBytes = std::size_t{1} << 20;
    engine::webClient(device()).send(std::move(request), lifetime(), [this](const engine::WebResponse& response) {
        if (!response.succeeded()) {
            device().log().warning("winners: " + response.error);
            return;
        }
        // The answer is a bare array; wrapped, it reads as the record list.
        const auto root = nlohmann::json::parse("{\"users\":" + response.text() + "}", nullptr, false);
        // Emptied only once an answer has arrived: a failed request keeps the earlier winners,
        // while an unreadable answer leaves none.
        winners_ = {};
        // The parser was told not to throw, so malformed text shows as a discarded value, which
        // has to be ruled out before "users" is looked up.
        if (root.is_discarded() || !root["users"].is_array()) {
            device().log().warning("winners: the answer is not a list of records");
            return;
        }
        // A missing key takes its default, but a key of the wrong type, such as a rank given as
        // text, throws. That ends the loop: the records read before it stay, and the rest are
        // dropped.
        try {
            for (const auto& record : root["users"]) {
                if (!record.is_object()) continue;
                winners_.users.push_back({record.value("name", ""), record.value("user_id", 0LL), record.value("score", 0LL),
                                          record.value("rank", 0), record.value("month", 0), record.value("year", 0)});
            }
        } catch (const nlohmann::json::exception& error) {
            device().log().warning(std::string("winners: a record of the wrong shape: ") + error.what());
        }
        if (!winners_.users.empty()) device().log().info("winners: " + winners_.users.front().name);
    });
}

void Playfab::logError(const std::string& what, const ::services::ServiceError& error) {
    device().log().warning(what + " failed (" + std::to_string(error.status) + "): " + error.message);
}

}  // namespace scopa
