#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "store.h"

namespace scopa::services {

// Random secrets and what is kept of them. A secret is 32 random bytes from
// the system's generator, written as 43 URL-safe base64 characters; only its
// BLAKE2b hash is stored, so a stolen database holds no usable token.
std::string newSecret();
Digest hashSecret(std::string_view secret);

// A random whole number below 2^bits (bits from 1 to 64).
std::uint64_t randomBits(int bits);

// How much work a password hash costs. Interactive is libsodium's setting
// for logins (64 MiB, about 0.1 s); Minimum exists for load tests that sign
// up thousands of players and must never be used for real accounts.
enum class PasswordCost { Interactive, Minimum };
inline constexpr PasswordCost kStrongestPasswordCost = PasswordCost::Interactive;

// Argon2id, in libsodium's self-describing string form. Throws StoreError
// when the system cannot give the memory the hash needs.
std::string hashPassword(std::string_view password, PasswordCost cost);
bool passwordMatches(const std::string& hash, std::string_view password);
// True when `hash` was made with other limits than `cost` asks for now.
bool passwordNeedsRehash(const std::string& hash, PasswordCost cost);

}  // namespace scopa::services
