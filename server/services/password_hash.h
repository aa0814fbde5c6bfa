#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace scopa::services {

// How much work a password hash costs. Interactive is the usual setting for
// logins (64 MiB, two passes, about 0.06 s); Minimum exists for load tests
// that sign up thousands of players and must never be used for real accounts.
enum class PasswordCost { Interactive, Minimum };
inline constexpr PasswordCost kStrongestPasswordCost = PasswordCost::Interactive;

// Argon2id in the self-describing form
// "$argon2id$v=19$m=KIB,t=PASSES,p=LANES$SALT$HASH" (base64 without padding),
// the form every stored hash has, whatever made it.
//
// Each thread hashes in memory of its own that it keeps for its next hash:
// mapping and unmapping 64 MiB for every login costs the kernel more than
// the hash itself, and the unmapping interrupts every core that runs one of
// the server's threads. The memory is wiped after every hash, so no password
// material stays in it.
//
// hashPassword throws StoreError when the system cannot give the memory.
std::string hashPassword(std::string_view password, PasswordCost cost);
// False for a wrong password and for a hash that is not of that form.
bool passwordMatches(const std::string& hash, std::string_view password);
// True when `hash` was made with other limits than `cost` asks for now, or
// cannot be read.
bool passwordNeedsRehash(const std::string& hash, PasswordCost cost);

// The calling thread's hashing memory, as its last hash left it (empty before
// its first): for checking that nothing is left in it.
std::span<const std::uint8_t> hashingMemoryOfThisThread();

}  // namespace scopa::services
