#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "password_hash.h"
#include "store.h"
#include "wall_clock.h"

namespace scopa::services {

struct IdentitySettings {
    PasswordCost passwordCost = PasswordCost::Interactive;
    std::chrono::seconds tokenLifetime = std::chrono::hours(24 * 60);
    // Failed logins to one address in a minute, from wherever they come;
    // then 429 until the oldest is a minute old.
    int loginFailuresPerMinute = 5;
};

struct NewAccount {
    std::string firstName;
    std::string lastName;
    std::string email;
    std::string password;
};

struct AccessGrant {
    std::string accessToken;
    std::uint64_t userId = 0;
    UnixSeconds expiresAt = 0;
};

// The social network's stand-in: accounts with a name, an e-mail address and
// a password kept only as an Argon2id hash, and access tokens kept only as
// hashes. Safe to use from several threads. Names are kept in NFC and
// addresses in their compared form (see text_rules.h); addresses stored by
// an earlier rule are brought to it when the identity starts.
class Identity {
public:
    Identity(Store& store, IdentitySettings settings, WallClock clock);

    // The new account's user id. Refuses bad fields (400) and an e-mail
    // address already in use (409).
    std::uint64_t registerAccount(const NewAccount& account);
    // A fresh access token. A wrong address and a wrong password get the
    // same answer (401), after the same work whatever the cost the
    // account's hash was made at. Past the address's budget of failures,
    // 429 with the seconds to wait, before any work.
    AccessGrant login(std::string_view email, std::string_view password);
    // Revokes a live token, or 401.
    void logout(std::string_view token);
    // The owner of a live token, or 401.
    SocialUser userForToken(std::string_view token);
    std::optional<SocialUser> user(std::uint64_t id) { return store_.socialUser(id); }

    // Ids are large random numbers below 2^53, so that they stay exact in
    // every JSON reader.
    static constexpr int kUserIdBits = 53;

private:
    std::optional<SocialUser> userByAddress(std::string_view typed, const std::string& key);
    // A hash at the strongest cost, checked on every failed login that has
    // not already paid that much, so that failures all cost the same.
    const std::string& strongestHash();

    Store& store_;
    IdentitySettings settings_;
    WallClock clock_;
    std::once_flag dummyMade_;
    std::string dummyHash_;
};

}  // namespace scopa::services
