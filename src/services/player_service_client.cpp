/*
 * Talks JSON with the player service about login, statistics, leaderboards and profiles. Callers
 * on one device share one client, made when first asked for. A login stores the session ticket,
 * which call then adds to later requests, so it has to come before whatever needs a session. The
 * other methods build a path or body, send it through call, and turn the answer text into plain
 * structures, with defaults for most fields that are absent or of the wrong type.
 */
#include "services/player_service_client.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/web_client.h"
#include "services/service_call.h"
#include "services/services_config.h"

namespace services {
namespace {

using Json = nlohmann::json;

struct ClientSlot {
    std::unique_ptr<PlayerServiceClient> client;
};

// Nothing for a field that is absent, null or not a string, so an unset display name stays
// distinct from an empty one.
std::optional<std::string> optionalTextField(const Json& object, const char* name) {
    const auto it = object.find(name);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::string textField(const Json& object, const char* name) { return optionalTextField(object, name).value_or(""); }

// Integers only: 12.0 or "12" counts as 0, like an absent field.
long long numberField(const Json& object, const char* name) {
    const auto it = object.find(name);
    return it != object.end() && it->is_number_integer() ? it->get<long long>() : 0;
}

// Without a usable list there are no entries rather than an error, and items that are not objects
// are skipped, so the result can be shorter than the list received.
std::vector<PlayerLeaderboardEntry> entriesOf(const Json& body) {
    std::vector<PlayerLeaderboardEntry> entries;
    const auto list = body.find("entries");
    if (list == body.end() || !list->is_array()) return entries;
    for (const Json& item : *list) {
        if (!item.is_object()) continue;
        PlayerLeaderboardEntry entry;
        entry.PlayFabId = textField(item, "player_id");
        entry.DisplayName = optionalTextField(item, "display_name");
        entry.Position = static_cast<int>(numberField(item, "position"));
        entry.StatValue = numberField(item, "value");
        entry.Profile = {entry.PlayFabId, entry.DisplayName, textField(item, "avatar_url")};
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace

// The service's own words win over the transport's: status 403 with {"error": "banned"} gives
// {403, "banned"}. Parsing is told not to throw, so an empty or HTML body is simply no object and
// response.error stays.
ServiceError serviceErrorOf(const engine::WebResponse& response) {
    ServiceError error{response.status, response.error};
    const Json body = Json::parse(response.text(), nullptr, false);
    if (body.is_object() && body.contains("error") && body["error"].is_string()) error.message = body["error"].get<std::string>();
    return error;
}

PlayerServiceClient& PlayerServiceClient::of(engine::Device& device) {
    auto& slot = device.statics<ClientSlot>();
    if (!slot.client) slot.client = std::make_unique<PlayerServiceClient>(device);
    return *slot.client;
}

void PlayerServiceClient::call(const std::string& method, const std::string& path, const std::string& body, const engine::Lifetime& owner,
                               Answer onAnswer, Failure onError) {
    std::vector<std::string> headers;
    // The ticket is read when the request is made: requests before the first login go without the
    // header, and a second login still sends the old ticket.
    if (!ticket_.empty()) headers.push_back("X-Session-Ticket: " + ticket_);
    callServices(device_, method, path, body, std::move(headers), owner, std::move(onAnswer), std::move(onError));
}

void PlayerServiceClient::LoginWithSocial(const std::string& accessToken, bool createAccount, bool wantProfile, const engine::Lifetime& owner,
                                          Success<LoginResult> onSuccess, Failure onError) {
    const Json body{{"title_id", servicesConfig(device_).titleId},
                    {"access_token", accessToken},
                    {"create_account", createAccount},
                    {"want_profile", wantProfile}};
    // onError is copied into the answer handler, not moved, because the same callback is also
    // passed on for failed requests. The handler writes to this client, which must still exist
    // when the answer comes.
    call("POST", "/client/login-with-social", body.dump(), owner,
         [this, onSuccess = std::move(onSuccess), onError](const std::string& text) {
             const Json answer = Json::parse(text, nullptr, false);
             // An answer without a ticket is a failure despite its status, and leaves the previous
             // ticket and player id as they were.
             if (!answer.is_object() || !answer.contains("session_ticket")) {
                 if (onError) onError({200, "the login answer has no session ticket"});
                 return;
             }
             LoginResult result;
             result.SessionTicket = textField(answer, "session_ticket");
             result.PlayFabId = textField(answer, "player_id");
             result.NewlyCreated = answer.value("newly_created", false);
             if (const auto profile = answer.find("profile"); profile != answer.end() && profile->is_object()) {
                 result.PlayerProfile = PlayerProfileModel{result.PlayFabId, optionalTextField(*profile, "display_name"), ""};
             }
             // Stored before onSuccess, so that requests started in that callback already carry
             // the new ticket.
             ticket_ = result.SessionTicket;
             playerId_ = result.PlayFabId;
             if (onSuccess) onSuccess(result);
         },
         onError);
}

namespace {

// The answer as a JSON object, or an error callback for anything else.
template <class Use>
std::function<void(const std::string&)> expectObject(PlayerServiceClient::Failure onError, Use use) {
    // Arrays, bare values and text that is not JSON end in onError, with status 200 because the
    // request itself got its answer. So use can look up fields without checking the form again.
    return [onError = std::move(onError), use = std::move(use)](const std::string& text) {
        const Json answer = Json::parse(text, nullptr, false);
        if (!answer.is_object()) {
            if (onError) onError({200, "the answer is not a JSON object"});
            return;
        }
        use(answer);
    };
}

// For a request whose answer carries nothing the caller needs.
std::function<void(const std::string&)> whenDone(PlayerServiceClient::Done onSuccess) {
    // The text is ignored, so an answer that is not JSON counts as done as well.
    return [onSuccess = std::move(onSuccess)](const std::string&) {
        if (onSuccess) onSuccess();
    };
}

}  // namespace

void PlayerServiceClient::UpdateUserTitleDisplayName(const std::string& name, const engine::Lifetime& owner, Done onSuccess,
                                                     Failure onError) {
    call("POST", "/client/display-name", Json{{"display_name", name}}.dump(), owner, whenDone(std::move(onSuccess)),
         std::move(onError));
}

void PlayerServiceClient::UpdateAvatarUrl(const std::string& url, const engine::Lifetime& owner, Done onSuccess, Failure onError) {
    call("POST", "/client/avatar-url", Json{{"url", url}}.dump(), owner, whenDone(std::move(onSuccess)),
         std::move(onError));
}

void PlayerServiceClient::UpdatePlayerStatistics(const std::vector<StatisticUpdate>& values, const engine::Lifetime& owner, Done onSuccess,
                                                 Failure onError) {
    Json list = Json::array();
    for (const StatisticUpdate& value : values) list.push_back({{"name", value.StatisticName}, {"value", value.Value}});
    call("POST", "/client/statistics", Json{{"statistics", std::move(list)}}.dump(), owner, whenDone(std::move(onSuccess)),
         std::move(onError));
}

void PlayerServiceClient::GetPlayerStatistics(const std::optional<std::vector<std::string>>& names, const engine::Lifetime& owner,
                                              Success<std::vector<StatisticValue>> onSuccess, Failure onError) {
    std::string path = "/client/statistics";
    // Absent names put no filter in the path, whereas an empty list still sends "?names=". {"a",
    // "b"} is joined to "a,b" and then encoded as one value.
    if (names) {
        std::string list;
        for (const std::string& name : *names) list += (list.empty() ? "" : ",") + name;
        path += "?names=" + engine::percentEncode(list);
    }
    call("GET", path, "", owner, expectObject(onError, [onSuccess = std::move(onSuccess)](const Json& answer) {
             std::vector<StatisticValue> values;
             // A missing list is passed on as no statistics, not as an error.
             if (const auto list = answer.find("statistics"); list != answer.end() && list->is_array()) {
                 for (const Json& item : *list) {
                     if (item.is_object()) values.push_back({textField(item, "name"), numberField(item, "value")});
                 }
             }
             if (onSuccess) onSuccess(values);
         }),
         onError);
}

// start and max go out as given. An answer object without entries succeeds with an empty list.
void PlayerServiceClient::GetLeaderboard(const std::string& statistic, int start, int max, const engine::Lifetime& owner,
                                         Success<std::vector<PlayerLeaderboardEntry>> onSuccess, Failure onError) {
    const std::string path = "/client/leaderboard?statistic=" + engine::percentEncode(statistic) + "&start=" + std::to_string(start) +
                             "&max=" + std::to_string(max);
    call("GET", path, "", owner, expectObject(onError, [onSuccess = std::move(onSuccess)](const Json& answer) {
             if (onSuccess) onSuccess(entriesOf(answer));
         }),
         onError);
}

void PlayerServiceClient::GetLeaderboardAroundPlayer(const std::string& statistic, const std::string& playerId, int max,
                                                     const engine::Lifetime& owner, Success<std::vector<PlayerLeaderboardEntry>> onSuccess,
                                                     Failure onError) {
    const std::string path = "/client/leaderboard-around?statistic=" + engine::percentEncode(statistic) + "&player_id=" + engine::percentEncode(playerId) +
                             "&max=" + std::to_string(max);
    // Read the same way as in GetLeaderboard; the player is named in the path, so it need not be
    // the one logged in.
    call("GET", path, "", owner, expectObject(onError, [onSuccess = std::move(onSuccess)](const Json& answer) {
             if (onSuccess) onSuccess(entriesOf(answer));
         }),
         onError);
}

// The request names no player: of what is sent here, only the session ticket that call adds says
// whose account is meant.
void PlayerServiceClient::GetAccountInfo(const engine::Lifetime& owner, Success<AccountInfo> onSuccess, Failure onError) {
    call("GET", "/client/account", "", owner, expectObject(onError, [onSuccess = std::move(onSuccess)](const Json& answer) {
             if (onSuccess) onSuccess(AccountInfo{textField(answer, "player_id"), optionalTextField(answer, "display_name")});
         }),
         onError);
}

void PlayerServiceClient::GetPlayerProfile(const std::string& playerId, const engine::Lifetime& owner, Success<PlayerProfileModel> onSuccess,
                                           Failure onError) {
    call("GET", "/client/profile?player_id=" + engine::percentEncode(playerId), "", owner,
         expectObject(onError, [onSuccess = std::move(onSuccess)](const Json& answer) {
             // The id is taken from the answer and not from playerId; without one there it comes
             // out empty.
             if (onSuccess) {
                 onSuccess(PlayerProfileModel{textField(answer, "player_id"), optionalTextField(answer, "display_name"),
                                              textField(answer, "avatar_url")});
             }
         }),
         onError);
}

}  // namespace services
