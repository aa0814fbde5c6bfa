/*
 * Registers accounts, logs them in with a password and turns access tokens back into users, with
 * all records held in the Store. Addresses pass through normaliseEmail on the way in and again at
 * login, so both sides meet on the same spelling. Passwords and tokens reach the store only as
 * hashes, and a token is looked up by hashing it again. Bad input and failed checks leave as
 * exceptions that carry the API error.
 */
#include "identity.h"

#include <algorithm>

#include "api_error.h"
#include "text_rules.h"

namespace scopa::services {
namespace {

// These limits are spelled out again in the error texts below, so a change here needs the same
// change there.
constexpr std::size_t kMaxNameCharacters = 50;
constexpr std::size_t kMinPasswordBytes = 8;
constexpr std::size_t kMaxPasswordBytes = 256;

// An empty result from printableLength means unacceptable text, so it is tested before the length
// is read.
void checkName(const std::string& name, std::string_view field, bool mayBeEmpty) {
    const auto length = printableLength(name);
    if (!length) throw badRequest(std::string(field) + " must be UTF-8 text without control characters");
    if (*length > kMaxNameCharacters || (*length == 0 && !mayBeEmpty)) {
        throw badRequest(std::string(field) + (mayBeEmpty ? " must have at most 50 characters" : " must have 1 to 50 characters"));
    }
}

}  // namespace

std::string normaliseEmail(std::string_view email) {
    std::string lower(email);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lower;
}

// The store is held by reference and must outlive this object.
Identity::Identity(Store& store, IdentitySettings settings, WallClock clock)
    : store_(store), settings_(settings), clock_(std::move(clock)) {}

// The fields are checked before the password is hashed, so that a refused request does not pay for
// the slow hash.
std::uint64_t Identity::registerAccount(const NewAccount& account) {
    checkName(account.firstName, "first_name", false);
    checkName(account.lastName, "last_name", true);
    if (!isEmailAddress(account.email)) throw badRequest("email is not an e-mail address");
    if (account.password.size() < kMinPasswordBytes || account.password.size() > kMaxPasswordBytes) {
        throw badRequest("password must have 8 to 256 bytes");
    }
    SocialUser user;
    user.email = normaliseEmail(account.email);
    user.firstName = account.firstName;
    user.lastName = account.lastName;
    user.passwordHash = hashPassword(account.password, settings_.passwordCost);
    // The store decides in the insert itself whether the id or address is taken, which leaves no
    // gap between a check and a write. Zero is never used as an id. The break for a taken id
    // leaves only the switch, so the loop draws again.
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

AccessGrant Identity::login(std::string_view email, std::string_view password) {
    const auto user = store_.socialUserByEmail(normaliseEmail(email));
    if (!user) {
        // The same work as for a real account, so that timing does not tell
        // which addresses have one.
        passwordMatches(hashForUnknownAddress(), password);
        throw unauthorized("wrong e-mail address or password");
    }
    if (!passwordMatches(user->passwordHash, password)) throw unauthorized("wrong e-mail address or password");
    // Hashes made by a cheaper setting are upgraded when their owner next
    // logs in; a cheaper setting never downgrades a hash.
    if (settings_.passwordCost == PasswordCost::Interactive && passwordNeedsRehash(user->passwordHash, settings_.passwordCost)) {
        // The plain password is at hand only during a login, so this is the moment when a new hash
        // can be made from it.
        store_.replacePasswordHash(user->id, hashPassword(password, settings_.passwordCost));
    }
    AccessGrant grant;
    grant.accessToken = newSecret();
    grant.userId = user->id;
    // In seconds: the default lifetime of 60 days adds 5,184,000.
    grant.expiresAt = clock_() + settings_.tokenLifetime.count();
    // The store gets the hash and the caller the secret itself, which cannot be read back later.
    store_.addAccessToken({hashSecret(grant.accessToken), user->id, grant.expiresAt});
    return grant;
}

// A token ends at its expiry second: with expiresAt 1000 it works at 999 and is refused at 1000.
SocialUser Identity::userForToken(std::string_view token) {
    const auto record = store_.accessToken(hashSecret(token));
    if (!record || record->expiresAt <= clock_()) throw unauthorized("the access token is unknown or has expired");
    auto user = store_.socialUser(record->owner);
    if (!user) throw unauthorized("the access token's account no longer exists");
    return *user;
}

// Made on first use with the same cost setting as new accounts. Threads that arrive during the
// first call wait for it, and if hashing throws, the next caller tries again.
const std::string& Identity::hashForUnknownAddress() {
    std::call_once(dummyMade_, [this] { dummyHash_ = hashPassword("no account has this password", settings_.passwordCost); });
    return dummyHash_;
}

}  // namespace scopa::services
