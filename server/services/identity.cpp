#include "identity.h"

#include <algorithm>

#include "api_error.h"
#include "secrets.h"
#include "text_rules.h"

namespace scopa::services {
namespace {

constexpr std::size_t kMaxNameCharacters = 50;
constexpr std::size_t kMinPasswordBytes = 8;
constexpr std::size_t kMaxPasswordBytes = 256;
constexpr UnixSeconds kLoginWindow = 60;
// The form stored addresses are in: 1 is NFKC_Casefold (before it, only
// ASCII letters were lower-cased).
constexpr int kEmailForm = 1;

std::string checkedName(const std::string& name, std::string_view field, bool mayBeEmpty) {
    CheckedName checked = checkName(name);
    if (checked.refusal != nullptr) throw badRequest(std::string(field) + " " + checked.refusal);
    if (checked.characters > kMaxNameCharacters || (checked.characters == 0 && !mayBeEmpty)) {
        throw badRequest(std::string(field) + (mayBeEmpty ? " must have at most 50 characters" : " must have 1 to 50 characters"));
    }
    return std::move(checked.text);
}

// The form addresses had before they were folded: ASCII letters lower-cased.
std::string asciiLowerCase(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lower;
}

}  // namespace

Identity::Identity(Store& store, IdentitySettings settings, WallClock clock)
    : store_(store), settings_(settings), clock_(std::move(clock)) {
    store_.rekeyEmails(kEmailForm, [](const std::string& email) { return emailKey(email).value_or(email); });
}

std::uint64_t Identity::registerAccount(const NewAccount& account) {
    SocialUser user;
    user.firstName = checkedName(account.firstName, "first_name", false);
    user.lastName = checkedName(account.lastName, "last_name", true);
    const auto key = emailKey(account.email);
    if (!key || !isEmailAddress(*key)) throw badRequest("email is not an e-mail address");
    if (account.password.size() < kMinPasswordBytes || account.password.size() > kMaxPasswordBytes) {
        throw badRequest("password must have 8 to 256 bytes");
    }
    user.email = *key;
    user.passwordHash = hashPassword(account.password, settings_.passwordCost);
    for (;;) {
        user.id = randomBits(kUserIdBits);
        if (user.id == 0) continue;
        switch (store_.addSocialUser(user, clock_())) {
            case AddUser::Added: return user.id;
            case AddUser::EmailTaken: throw ApiError(409, "an account with this e-mail address exists");
            case AddUser::IdTaken: break;  // one chance in billions: draw again
        }
    }
}

std::optional<SocialUser> Identity::userByAddress(std::string_view typed, const std::string& key) {
    // An account whose folded address another one took when addresses were
    // folded kept its old form: it is found by the address as typed.
    const std::string earlierForm = asciiLowerCase(typed);
    if (earlierForm != key) {
        if (auto user = store_.socialUserByEmail(earlierForm)) return user;
    }
    return store_.socialUserByEmail(key);
}

AccessGrant Identity::login(std::string_view email, std::string_view password) {
    const auto key = emailKey(email);
    const UnixSeconds now = clock_();
    // Counted before the password is checked, so that logins at once cannot
    // pass the budget between a check and a count.
    const Digest attempts = hashSecret(key.value_or(std::string(email)));
    if (const auto oldest = store_.countLoginAttempt(attempts, now, now - kLoginWindow, settings_.loginFailuresPerMinute)) {
        throw ApiError(429, "too many failed logins to this address; try again later", static_cast<int>(std::max<UnixSeconds>(1, *oldest + kLoginWindow - now)));
    }
    const auto user = key ? userByAddress(email, *key) : std::nullopt;
    if (!user || !passwordMatches(user->passwordHash, password)) {
        // A cheaper hash was quick to refuse: the rest of the strongest
        // cost is paid now, so that timing does not tell which addresses
        // have an account.
        if (!user || passwordNeedsRehash(user->passwordHash, kStrongestPasswordCost)) passwordMatches(strongestHash(), password);
        throw unauthorized("wrong e-mail address or password");
    }
    store_.takeBackLoginAttempt(attempts, now);
    // Hashes made by a cheaper setting are upgraded when their owner next
    // logs in; a cheaper setting never downgrades a hash.
    if (settings_.passwordCost == kStrongestPasswordCost && passwordNeedsRehash(user->passwordHash, settings_.passwordCost)) {
        store_.replacePasswordHash(user->id, hashPassword(password, settings_.passwordCost));
    }
    AccessGrant grant;
    grant.accessToken = newSecret();
    grant.userId = user->id;
    grant.expiresAt = now + settings_.tokenLifetime.count();
    store_.addAccessToken({hashSecret(grant.accessToken), user->id, grant.expiresAt});
    return grant;
}

void Identity::logout(std::string_view token) {
    if (!store_.revokeAccessToken(hashSecret(token))) throw unauthorized("the access token is unknown or has expired");
}

// A token ends at its expiry second: with expiresAt 1000 it works at 999 and is refused at 1000.
SocialUser Identity::userForToken(std::string_view token) {
    const auto record = store_.accessToken(hashSecret(token));
    if (!record || record->expiresAt <= clock_()) throw unauthorized("the access token is unknown or has expired");
    auto user = store_.socialUser(record->owner);
    if (!user) throw unauthorized("the access token's account no longer exists");
    return *user;
}

const std::string& Identity::strongestHash() {
    std::call_once(dummyMade_, [this] { dummyHash_ = hashPassword("no account has this password", kStrongestPasswordCost); });
    return dummyHash_;
}

}  // namespace scopa::services
