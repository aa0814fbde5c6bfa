/*
 * Makes random tokens and numbers with libsodium and hashes tokens for keeping; the public
 * functions start the library themselves, directly or through fillRandom, so callers need no
 * set-up step.
 */
#include "secrets.h"

#include <sodium.h>

#include <array>
#include <stdexcept>

namespace scopa::services {
namespace {

// sodium_init is safe to call from any thread, any number of times.
void ensureSodium() {
    // A repeated start returns 1, not an error, so only a negative result counts as failure.
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
}

}  // namespace

std::string newSecret() {
    ensureSodium();
    std::array<unsigned char, 32> bytes{};
    randombytes_buf(bytes.data(), bytes.size());
    constexpr int kVariant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
    std::string text(sodium_base64_ENCODED_LEN(bytes.size(), kVariant), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(), kVariant);
    // The encoded length counts a closing zero: 32 bytes need a buffer of 44, cut back here to 43
    // characters.
    text.resize(text.find('\0'));
    sodium_memzero(bytes.data(), bytes.size());
    return text;
}

Digest hashSecret(std::string_view secret) {
    ensureSodium();
    Digest digest{};
    crypto_generichash(digest.data(), digest.size(), reinterpret_cast<const unsigned char*>(secret.data()), secret.size(),
                       nullptr, 0);
    return digest;
}

std::uint64_t randomBits(int bits) {
    std::uint64_t value = 0;
    fillRandom({reinterpret_cast<std::uint8_t*>(&value), sizeof value});
    // Shifting by 64 would be undefined, hence the separate case; 3 bits give the mask 7.
    return bits >= 64 ? value : value & ((std::uint64_t{1} << bits) - 1);
}

void fillRandom(std::span<std::uint8_t> bytes) {
    ensureSodium();
    randombytes_buf(bytes.data(), bytes.size());
}

}  // namespace scopa::services
