#pragma once

#include <cstdint>
#include <optional>
#include <span>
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
// Fills `bytes` from the system's generator.
void fillRandom(std::span<std::uint8_t> bytes);

}  // namespace scopa::services
