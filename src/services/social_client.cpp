#include "services/social_client.h"

#include <chrono>
#include <fstream>
#include <memory>

#include "engine/atomic_file.h"
#include "engine/web_client.h"
#include "services/player_service_client.h"
#include "services/services_config.h"

namespace services {
namespace {

using Json = nlohmann::json;

constexpr const char* kTokenFile = "social_token.json";

struct ClientSlot {
    std::unique_ptr<SocialClient> client;
};

// Uses the wall clock because the result is compared with expiry times in seconds since 1970 that
// outlive the process; a steady clock has no such fixed origin.
long long nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

engine::WebRequest postJson(const std::string& url, const Json& body) {
    engine::WebRequest request;
    request.url = url;
    request.method = engine::WebMethod::Post;
    request.headers.push_back("Content-Type: application/json");
    request.body = body.dump();
    request.timeoutSeconds = 20.0;
    // 64 KiB is the cap for sign-in and registration answers, far below the 4 MiB that API allows
    // for pictures.
    request.maxResponseBytes = std::size_t{64} << 10;
    return request;
}

}  // namespace

SignInRefusal signInRefusalOf(int status, std::string_view serviceMessage, std::size_t passwordBytes) {
    constexpr std::size_t kShortestPassword = 8;
    switch (status) {
        case 0: return SignInRefusal::Unreachable;
        case 401: return SignInRefusal::WrongCredentials;
        case 409: return SignInRefusal::EmailTaken;
        case 429: return SignInRefusal::TooManyTries;
        case 400: break;
        default: return status >= 500 || status < 400 ? SignInRefusal::ServiceFailed : SignInRefusal::Refused;
    }
    const std::string_view field = serviceMessage.substr(0, serviceMessage.find(' '));
    if (field == "email") return SignInRefusal::BadEmail;
    if (field == "password") return passwordBytes < kShortestPassword ? SignInRefusal::PasswordTooShort : SignInRefusal::PasswordTooLong;
    if (field == "first_name") return SignInRefusal::BadFirstName;
    if (field == "last_name") return SignInRefusal::BadLastName;
    return SignInRefusal::Refused;
}

SocialClient& SocialClient::of(engine::Device& device) {
    auto& slot = device.statics<ClientSlot>();
    if (!slot.client) slot.client = std::make_unique<SocialClient>(device);
    return *slot.client;
}

std::string SocialClient::tokenFile() { return (device_.files().persistentDataPath() / kTokenFile).string(); }

void SocialClient::Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideUnity) {
    onHideUnity_ = std::move(onHideUnity);
    token_.reset();
    std::ifstream file(tokenFile());
    // No file simply means nobody has logged in, so that case gives no warning. An expired token
    // is still loaded, and IsLoggedIn rejects it; a missing "expires_at" reads as 0 and so counts
    // as expired.
    if (file) {
        const Json stored = Json::parse(file, nullptr, false);
        if (stored.is_object() && stored.contains("access_token") && stored["access_token"].is_string()) {
            token_ = AccessToken{stored["access_token"].get<std::string>(), stored.value("user_id", ""), stored.value("expires_at", 0LL)};
        } else {
            device_.log().warning("social: the stored access token cannot be read; log in again");
        }
    }
    // Set before the callback, which can then rely on IsInitialized() and the restored token.
    initialized_ = true;
    if (onInitComplete) onInitComplete();
}

void SocialClient::ActivateApp() { device_.log().info("social: app activated"); }

// A token counts as expired from the very second in ExpiresAt: with 1000 it is valid at 999 and no
// longer at 1000.
bool SocialClient::IsLoggedIn() const { return token_ && token_->ExpiresAt > nowSeconds(); }

void SocialClient::LogInWithReadPermissions(const std::vector<std::string>& permissions, std::function<void(const SocialLoginResult&)> callback) {
    // Checked before anything changes, so a refused request neither opens the screen nor disturbs
    // a login already waiting. An empty list passes.
    for (const std::string& permission : permissions) {
        if (permission != "public_profile") {
            if (callback) callback({false, "unknown permission " + permission});
            return;
        }
    }
    if (pendingLogin_) finishLogin({true, ""});  // a login still waiting is given up for the new one
    pendingLogin_ = std::move(callback);
    screen_ = {};
    showScreen(true);
}

void SocialClient::showScreen(bool open) {
    // The state changes before the hooks run, so a dialog that reads signInScreen() from its hook
    // sees the new value. onHideUnity_ gets the opposite flag, since it reports whether the game
    // is visible.
    screen_.open = open;
    if (onSignInScreen) onSignInScreen(open);
    if (onHideUnity_) onHideUnity_(!open);
}

void SocialClient::finishLogin(SocialLoginResult result) {
    showScreen(false);
    // The callback is taken out and the member cleared before the call, so it runs once and may
    // itself start another login without that one being wiped afterwards.
    auto callback = std::move(pendingLogin_);
    pendingLogin_ = nullptr;
    if (callback) callback(result);
}

void SocialClient::cancelSignIn() {
    if (!screen_.open) return;
    finishLogin({true, ""});
}

std::optional<std::string> SocialClient::beginSubmit() {
    if (!screen_.open || screen_.busy) return std::nullopt;
    const std::string& base = servicesConfig(device_).baseUrl;
    if (base.empty()) {
        screen_.refusal = SignInRefusal::NoService;
        return std::nullopt;
    }
    screen_.busy = true;
    screen_.refusal.reset();
    return base;
}

void SocialClient::refuse(const engine::WebResponse& response, std::size_t passwordBytes) {
    const ServiceError error = serviceErrorOf(response);
    device_.log().warning("social: sign-in refused (" + std::to_string(error.status) + "): " + error.message);
    screen_.refusal = response.succeeded() ? SignInRefusal::ServiceFailed
                                           : signInRefusalOf(response.status, error.message, passwordBytes);
}

void SocialClient::submitLogin(const std::string& email, const std::string& password) {
    const auto base = beginSubmit();
    if (!base) return;
    engine::webClient(device_).send(postJson(*base + "/social/login", {{"email", email}, {"password", password}, {"permissions", {"public_profile"}}}),
                                    lifetime_, [this, passwordBytes = password.size()](const engine::WebResponse& response) {
                                        screen_.busy = false;
                                        const Json answer = Json::parse(response.text(), nullptr, false);
                                        if (!response.succeeded() || !answer.is_object() || !answer.contains("access_token")) {
                                            refuse(response, passwordBytes);
                                            return;
                                        }
                                        storeToken({answer.value("access_token", ""), answer.value("user_id", ""),
                                                    answer.value("expires_at", 0LL)});
                                        finishLogin({false, ""});
                                    });
}

void SocialClient::submitRegistration(const std::string& firstName, const std::string& lastName, const std::string& email,
                                      const std::string& password) {
    const auto base = beginSubmit();
    if (!base) return;
    const Json account{{"first_name", firstName}, {"last_name", lastName}, {"email", email}, {"password", password}};
    engine::webClient(device_).send(postJson(*base + "/social/register", account), lifetime_,
                                    [this, email, password](const engine::WebResponse& response) {
                                        screen_.busy = false;
                                        if (!response.succeeded()) {
                                            refuse(response, password.size());
                                            return;
                                        }
                                        submitLogin(email, password);
                                    });
}

void SocialClient::storeToken(const AccessToken& token) {
    // Memory comes first, so a failed write costs only the silent login at the next start, not the
    // current one. The keys written here must match those Init reads.
    token_ = token;
    const Json stored{{"access_token", token.TokenString}, {"user_id", token.UserId}, {"expires_at", token.ExpiresAt}};
    std::string error;
    // The write makes the file readable by its owner only.
    if (!engine::writeFileAtomically(tokenFile(), stored.dump(), error)) {
        device_.log().warning("social: the access token cannot be kept for the next start: " + error);
    }
}

void SocialClient::forgetToken() {
    token_.reset();
    std::error_code ignored;
    // The error_code overload does not throw, so forgetting a token that was never written to disk
    // is harmless.
    std::filesystem::remove(tokenFile(), ignored);
}

std::string SocialClient::publicPictureUrl(const std::string& userId) const {
    return servicesConfig(device_).baseUrl + "/social/" + engine::percentEncode(userId) + "/picture?type=large";
}

void SocialClient::API(const std::string& query, const engine::Lifetime& owner, std::function<void(const GraphResult&)> callback) {
    const std::string& base = servicesConfig(device_).baseUrl;
    // Only the presence of a token is tested here, not its expiry; a token the service rejects is
    // dropped when the 401 arrives.
    if (base.empty() || !token_) {
        if (callback) callback(GraphResult{base.empty() ? "no sign-in service is configured" : "not logged in", Json::object(), std::nullopt});
        return;
    }
    engine::WebRequest request;
    request.url = base + "/social" + query;
    request.headers.push_back("Authorization: Bearer " + token_->TokenString);
    // The query string is cut off before the test: "/me/picture?type=large" becomes "/me/picture"
    // and is fetched as a picture, while "/me?fields=name" becomes "/me" and is read as JSON.
    const std::string path = query.substr(0, query.find('?'));
    const bool picture = path.ends_with("/picture");
    request.expect = picture ? engine::WebBody::Picture : engine::WebBody::Bytes;
    request.timeoutSeconds = 20.0;
    request.maxResponseBytes = std::size_t{4} << 20;
    // Tied to the caller's owner, unlike the sign-in screen's requests, which belong to lifetime_.
    engine::webClient(device_).send(std::move(request), owner, [this, picture, callback = std::move(callback)](const engine::WebResponse& response) {
        GraphResult result;
        if (!response.succeeded()) {
            result.Error = serviceErrorOf(response).message;
            // The service no longer takes this token: the player must log in
            // again, and the next start must not try it silently.
            if (response.status == 401) forgetToken();
        } else if (picture) {
            result.Texture = response.picture;
        } else {
            result.ResultDictionary = Json::parse(response.text(), nullptr, false);
            if (!result.ResultDictionary.is_object()) {
                // Replaces whatever was parsed with an empty object, so a callback can look up
                // fields even when Error is set.
                result.ResultDictionary = Json::object();
                result.Error = "the profile answer is not a JSON object";
            }
        }
        // Runs after forgetToken on a 401, so the callback already sees IsLoggedIn() as false.
        if (callback) callback(result);
    });
}

}  // namespace services
