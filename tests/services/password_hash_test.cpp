// Password hashes: the ones earlier servers stored (made by libsodium) stay
// valid at each cost, strings that are not hashes never match, and the
// memory a thread hashes in is kept for its next hash and left wiped.
#include "password_hash.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <string>

#include <gtest/gtest.h>

namespace scopa::services {
namespace {

// Pairs one of the services' costs with the libsodium limits that must give the same parameters,
// and with the text a hash of that cost starts with.
struct StoredCost {
    const char* name;
    PasswordCost cost;
    unsigned long long sodiumPasses;
    std::size_t sodiumMemory;
    const char* prefix;
};

// libsodium takes memory in bytes while the hash text gives it in KiB: 67108864 bytes appear as
// m=65536 and 8192 bytes as m=8. The order matters, as a later test takes the second row for its
// cheap hash.
const StoredCost kStoredCosts[] = {
    {"interactive", PasswordCost::Interactive, crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
     "$argon2id$v=19$m=65536,t=2,p=1$"},
    {"minimum", PasswordCost::Minimum, crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN, "$argon2id$v=19$m=8,t=1,p=1$"},
};

PasswordCost otherCost(PasswordCost cost) {
    return cost == PasswordCost::Interactive ? PasswordCost::Minimum : PasswordCost::Interactive;
}

std::string sodiumHash(const StoredCost& stored, const std::string& password) {
    // sodium_init returns 1 when it has already run and a negative number on failure, so repeated
    // calls pass.
    EXPECT_GE(sodium_init(), 0);
    std::array<char, crypto_pwhash_STRBYTES> out{};
    EXPECT_EQ(crypto_pwhash_str_alg(out.data(), password.data(), password.size(), stored.sodiumPasses, stored.sodiumMemory,
                                    crypto_pwhash_ALG_ARGON2ID13),
              0);
    // The buffer is padded with zero bytes; building the string from a pointer stops at the first
    // one and leaves the hash text alone.
    return out.data();
}

TEST(PasswordHashTest, HashesStoredByLibsodiumAndNewOnesAgreeAtEveryCost) {
    for (const StoredCost& stored : kStoredCosts) {
        SCOPED_TRACE(stored.name);
        const std::string old = sodiumHash(stored, "password1");
        ASSERT_EQ(old.rfind(stored.prefix, 0), 0U) << old;
        EXPECT_TRUE(passwordMatches(old, "password1"));
        EXPECT_FALSE(passwordMatches(old, "password2"));
        EXPECT_FALSE(passwordMatches(old, ""));
        EXPECT_FALSE(passwordNeedsRehash(old, stored.cost));
        // A hash must be renewed when its cost differs in either direction, stronger or weaker,
        // not just when it is too cheap.
        EXPECT_TRUE(passwordNeedsRehash(old, otherCost(stored.cost)));

        const std::string fresh = hashPassword("pàssword ünïcode", stored.cost);
        EXPECT_EQ(fresh.rfind(stored.prefix, 0), 0U) << fresh;
        EXPECT_NE(fresh, hashPassword("pàssword ünïcode", stored.cost)) << "each hash has a salt of its own";
        EXPECT_TRUE(passwordMatches(fresh, "pàssword ünïcode"));
        // One accent is missing, so passwords are compared byte by byte without folding letters.
        EXPECT_FALSE(passwordMatches(fresh, "password ünïcode"));
        EXPECT_FALSE(passwordNeedsRehash(fresh, stored.cost));
        const std::string password = "pàssword ünïcode";
        EXPECT_EQ(crypto_pwhash_str_verify(fresh.c_str(), password.data(), password.size()), 0) << "libsodium reads it too";
    }
}

TEST(PasswordHashTest, StringsThatAreNotHashesNeverMatch) {
    const std::string good = sodiumHash(kStoredCosts[1], "password1");
    const std::string params = "$argon2id$v=19$m=8,t=1,p=1$";
    // A hash reads parameters, salt, "$", value. The salt therefore runs from the end of the
    // parameters to the last dollar sign, and the value is what follows it.
    const std::string salt = good.substr(params.size(), good.rfind('$') - params.size());
    const std::string value = good.substr(good.rfind('$') + 1);
    // Apart from the first two, the strings reuse pieces of a real hash of "password1". A reader
    // that ignored a trailing "$", padding or swapped parameters could still reach the right value
    // and accept the password.
    const std::string cases[] = {
        "",
        "password1",
        "$argon2i$v=19$m=8,t=1,p=1$" + salt + "$" + value,  // another variant
        "$argon2id$v=16$m=8,t=1,p=1$" + salt + "$" + value,  // another version
        "$argon2id$v=19$m=,t=1,p=1$" + salt + "$" + value,
        "$argon2id$v=19$t=1,m=8,p=1$" + salt + "$" + value,
        "$argon2id$v=19$m=8,t=1,p=1$" + salt,                // no value
        "$argon2id$v=19$m=8,t=1,p=1$" + salt + "$" + value + "$",
        "$argon2id$v=19$m=8,t=1,p=1$" + salt + "$" + value + "==",
        "$argon2id$v=19$m=8,t=1,p=1$c2FsdA$" + value,       // a salt of 4 bytes
        "$argon2id$v=19$m=8,t=0,p=1$" + salt + "$" + value,  // no pass
    };
    // Shows that the uncut hash matches, so the refusals below come from the changes and not from
    // a bad starting hash.
    EXPECT_TRUE(passwordMatches(good, "password1"));
    for (const std::string& text : cases) {
        EXPECT_FALSE(passwordMatches(text, "password1")) << text;
        // Text that cannot be read as a hash also counts as needing a new one.
        EXPECT_TRUE(passwordNeedsRehash(text, PasswordCost::Minimum)) << text;
    }
}

TEST(PasswordHashTest, AThreadHashesInTheSameMemoryAndLeavesItWiped) {
    const auto allZero = [](std::span<const std::uint8_t> memory) {
        return std::all_of(memory.begin(), memory.end(), [](std::uint8_t byte) { return byte == 0; });
    };
    // The large cost comes first so that the memory is at its full 64 MiB before the small hash
    // reuses it.
    const std::string hash = hashPassword("password1", PasswordCost::Interactive);
    const auto first = hashingMemoryOfThisThread();
    ASSERT_EQ(first.size(), 64U << 20);
    EXPECT_TRUE(allZero(first));

    // Both a failed and a successful check run in between, since either one hashes and has to wipe
    // what it used.
    EXPECT_FALSE(passwordMatches(hash, "password2"));
    EXPECT_TRUE(passwordMatches(hash, "password1"));
    hashPassword("password1", PasswordCost::Minimum);
    const auto later = hashingMemoryOfThisThread();
    EXPECT_EQ(later.data(), first.data()) << "the memory is kept, not mapped anew";
    // The size follows the latest hash, 8 KiB here, while the start stays the same. The next line
    // goes through the old 64 MiB view again, so leftovers beyond the first 8 KiB would be noticed
    // too.
    EXPECT_EQ(later.size(), 8U << 10);
    EXPECT_TRUE(allZero(first));
}

}  // namespace
}  // namespace scopa::services
