/*
 * Makes and checks the services' credentials with libsodium. newSecret draws random tokens and
 * hashSecret reduces them to a digest that can be looked up, while passwords go through a slow
 * hash whose string carries its own salt and limits, so matching needs nothing else. Each public
 * function calls ensureSodium first, so callers need no set-up step.
 */
#include "secrets.h"

#include <sodium.h>

#include <array>
#include <stdexcept>

namespace scopa::services {
namespace {

// sodium_init is safe to call from any thread, any number of times.
void ensureSodium() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
}

struct Limits {
    unsigned long long ops;
    std::size_t memory;
};

// hashPassword and passwordNeedsRehash both take their limits from here; if they differed, a fresh
// hash would at once be reported as outdated.
Limits limitsFor(PasswordCost cost) {
    if (cost == PasswordCost::Minimum) return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

}  // namespace

std::string newSecret() {
    ensureSodium();
    std::array<unsigned char, 32> bytes{};
    randombytes_buf(bytes.data(), bytes.size());
    constexpr int kVariant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
    // The length macro counts the closing zero: 32 bytes give 44, which the resize below cuts to
    // 43.
    std::string text(sodium_base64_ENCODED_LEN(bytes.size(), kVariant), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(), kVariant);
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
    ensureSodium();
    std::uint64_t value = 0;
    randombytes_buf(&value, sizeof value);
    // Shifting by 64 is undefined, so that width skips the mask. For 3 bits the mask is 7 and the
    // result is 0 to 7.
    return bits >= 64 ? value : value & ((std::uint64_t{1} << bits) - 1);
}

std::string hashPassword(std::string_view password, PasswordCost cost) {
    ensureSodium();
    const Limits limits = limitsFor(cost);
    std::array<char, crypto_pwhash_STRBYTES> out{};
    if (crypto_pwhash_str_alg(out.data(), password.data(), password.size(), limits.ops, limits.memory,
                              crypto_pwhash_ALG_ARGON2ID13) != 0) {
        throw StoreError("not enough memory to hash a password");
    }
    return std::string(out.data());
}

bool passwordMatches(const std::string& hash, std::string_view password) {
    ensureSodium();
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

bool passwordNeedsRehash(const std::string& hash, PasswordCost cost) {
    ensureSodium();
    const Limits limits = limitsFor(cost);
    return crypto_pwhash_str_needs_rehash(hash.c_str(), limits.ops, limits.memory) != 0;
}

}  // namespace scopa::services
