#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/device.h"
#include "engine/web_request.h"
#include "engine/picture.h"
#include "engine/ref.h"

namespace services {

struct AccessToken {
    std::string TokenString;
    std::string UserId;
    long long ExpiresAt = 0;  // seconds since 1970
};

struct SocialLoginResult {
    bool Cancelled = false;
    std::string Error;  // empty unless the login failed
};

// The answer to a profile request: the fields asked for, or a picture, or
// the error in words.
struct GraphResult {
    std::string Error;
    nlohmann::json ResultDictionary = nlohmann::json::object();
    std::optional<engine::Picture> Texture;
};

// Why the sign-in service refused what the player typed, as the screen
// tells it: one reason per thing the player can mend.
enum class SignInRefusal {
    NoService,          // no sign-in service is configured
    Unreachable,        // the service could not be reached
    WrongCredentials,   // no account with that e-mail address and password
    EmailTaken,         // signing up with an address already in use
    TooManyTries,       // over the service's budget for now
    BadEmail,
    PasswordTooShort,
    PasswordTooLong,
    BadFirstName,
    BadLastName,
    Refused,            // any other refusal of what was sent
    ServiceFailed,      // the service failed or answered nonsense
};

// The refusal an answer of the sign-in service stands for: by its status,
// and for a field out of its bounds by the field its message names first
// (docs/services.md); `passwordBytes` tells a short password from a long one.
SignInRefusal signInRefusalOf(int status, std::string_view serviceMessage, std::size_t passwordBytes);

// What the stand-in's sign-in screen shows while a login waits on it.
struct SignInScreenState {
    bool open = false;
    bool busy = false;  // a request is on its way
    // Why the last submission was refused; none before one is, or after a
    // new one is sent.
    std::optional<SignInRefusal> refusal;
};

// The social network's SDK, standing in for it against our own sign-in
// service (/social/... of docs/services.md): initialisation, a login with a
// read permission through a sign-in screen drawn over the game, the access
// token (kept in the data folder, readable by its owner only, so the silent
// login at the next start works) and the profile requests. Per device; every
// callback runs on the frame loop.
class SocialClient {
public:
    explicit SocialClient(engine::Device& device) : device_(device) {}
    static SocialClient& of(engine::Device& device);

    // Reads the stored token; `onInitComplete` runs once that is done (at
    // once: reading one small file does not need to wait). `onHideUnity`
    // hears false when the sign-in screen covers the game, true when it goes.
    void Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideUnity);
    bool IsInitialized() const { return initialized_; }
    void ActivateApp();

    // Opens the sign-in screen; `callback` runs once, when the player has
    // logged in, or cancelled (Cancelled), or the permissions are refused.
    void LogInWithReadPermissions(const std::vector<std::string>& permissions, std::function<void(const SocialLoginResult&)> callback);
    // A stored token that has not expired.
    bool IsLoggedIn() const;
    const std::optional<AccessToken>& CurrentAccessToken() const { return token_; }

    // GET on a profile path ("/me?fields=...", "/me/picture?type=large").
    void API(const std::string& query, const engine::Lifetime& owner, std::function<void(const GraphResult&)> callback);

    // The sign-in screen's side. The dialog (or a test) submits what the
    // player typed; a refusal is shown in the screen's message and the
    // screen stays open.
    const SignInScreenState& signInScreen() const { return screen_; }
    void submitLogin(const std::string& email, const std::string& password);
    void submitRegistration(const std::string& firstName, const std::string& lastName, const std::string& email,
                            const std::string& password);
    void cancelSignIn();
    // The dialog shows or hides itself from here; unset on a headless device.
    std::function<void(bool open)> onSignInScreen;

    // The public address of a user's picture at the stand-in, large size.
    std::string publicPictureUrl(const std::string& userId) const;

    // Forgets the stored token (the service no longer takes it).
    void forgetToken();

private:
    // The base URL when a submission may go out now, marking the screen busy.
    std::optional<std::string> beginSubmit();
    // Shows why the service refused a submission, and logs its own words.
    void refuse(const engine::WebResponse& response, std::size_t passwordBytes);
    void finishLogin(SocialLoginResult result);
    void showScreen(bool open);
    void storeToken(const AccessToken& token);
    std::string tokenFile();

    engine::Device& device_;
    engine::Lifetime lifetime_;  // owns the screen's own requests
    bool initialized_ = false;
    std::optional<AccessToken> token_;
    std::function<void(bool)> onHideUnity_;
    std::function<void(const SocialLoginResult&)> pendingLogin_;
    SignInScreenState screen_;
};

}  // namespace services
