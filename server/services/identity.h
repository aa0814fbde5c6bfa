#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "secrets.h"
#include "store.h"
#include "wall_clock.h"

namespace scopa::services {

struct IdentitySettings {
    PasswordCost passwordCost = PasswordCost::Interactive;
    std::chrono::seconds tokenLifetime = std::chrono::hours(24 * 60);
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
// hashes. Safe to use from several threads.
class Identity {
public:
    Identity(Store& store, IdentitySettings settings, WallClock clock);

    // The new account's user id. Refuses bad fields (400) and an e-mail
    // address already in use (409).
    std::uint64_t registerAccount(const NewAccount& account);
    // A fresh access token. A wrong address and a wrong password get the
    // same answer (401), after the same work.
    AccessGrant login(std::string_view email, std::string_view password);
    // The owner of a live token, or 401.
    SocialUser userForToken(std::string_view token);
    std::optional<SocialUser> user(std::uint64_t id) { return store_.socialUser(id); }

    // Ids are large random numbers below 2^53, so that they stay exact in
    // every JSON reader.
    static constexpr int kUserIdBits = 53;

private:
    const std::string& hashForUnknownAddress();

    Store& store_;
    IdentitySettings settings_;
    WallClock clock_;
    std::once_flag dummyMade_;
    std::string dummyHash_;
};

// Lower-cases the ASCII letters of an e-mail address: addresses are looked up
// without regard to case.
std::string normaliseEmail(std::string_view email);

}  // namespace scopa::services
