#include "password_hash.h"

#include <argon2.h>
#include <sodium.h>

#include <charconv>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "secrets.h"
#include "store.h"

namespace scopa::services {
namespace {

constexpr std::uint32_t kLanes = 1;
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;
constexpr std::string_view kPrefix = "$argon2id$v=19$";
constexpr int kBase64 = sodium_base64_VARIANT_ORIGINAL_NO_PADDING;

struct Limits {
    std::uint32_t passes;
    std::uint32_t memoryKib;
};

Limits limitsFor(PasswordCost cost) {
    if (cost == PasswordCost::Minimum) return {1, 8};
    return {2, 64 * 1024};
}

// The memory a thread hashes in: taken at its first hash, grown when a
// hash needs more, and given back only when the thread ends.
class HashingMemory {
public:
    std::uint8_t* take(std::size_t bytes) {
        if (bytes > capacity_) {
            data_.reset();
            capacity_ = 0;
            data_.reset(new (std::nothrow) std::uint8_t[bytes]);
            if (!data_) return nullptr;
            capacity_ = bytes;
        }
        used_ = bytes;
        return data_.get();
    }
    std::span<const std::uint8_t> lastUsed() const { return {data_.get(), data_ ? used_ : 0}; }

private:
    std::unique_ptr<std::uint8_t[]> data_;
    std::size_t capacity_ = 0;
    std::size_t used_ = 0;
};

HashingMemory& hashingMemory() {
    thread_local HashingMemory memory;
    return memory;
}

int takeHashingMemory(std::uint8_t** memory, std::size_t bytes) {
    *memory = hashingMemory().take(bytes);
    return *memory ? ARGON2_OK : ARGON2_MEMORY_ALLOCATION_ERROR;
}

// Argon2 hands the memory back here after every hash, whether it matched or
// not. The blocks hold what the password became on its way to the hash.
// libargon2 wipes them itself by default, under a switch of its own that it
// does not let us read; wiping here too makes it certain (about a
// millisecond for 64 MiB), and sodium_memzero is a wipe the compiler may not
// drop although the memory is not read again before the next hash.
void wipeHashingMemory(std::uint8_t* memory, std::size_t bytes) { sodium_memzero(memory, bytes); }

// A hash's parameters, salt and value, read from its self-describing form.
struct EncodedHash {
    std::uint32_t passes = 0;
    std::uint32_t memoryKib = 0;
    std::uint32_t lanes = 0;
    std::vector<std::uint8_t> salt;
    std::vector<std::uint8_t> value;
};

std::optional<std::uint32_t> readNumber(std::string_view& text, std::string_view name) {
    if (!text.starts_with(name)) return std::nullopt;
    text.remove_prefix(name.size());
    std::uint32_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc{} || end == text.data()) return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return number;
}

std::optional<std::vector<std::uint8_t>> readBase64(std::string_view text, std::size_t least, std::size_t most) {
    std::vector<std::uint8_t> bytes(most);
    std::size_t length = 0;
    const char* end = nullptr;
    if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length, &end, kBase64) != 0 ||
        end != text.data() + text.size() || length < least) {
        return std::nullopt;
    }
    bytes.resize(length);
    return bytes;
}

std::string base64(std::span<const std::uint8_t> bytes) {
    std::string text(sodium_base64_ENCODED_LEN(bytes.size(), kBase64), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(), kBase64);
    text.resize(text.find('\0'));
    return text;
}

std::optional<EncodedHash> readHash(std::string_view text) {
    if (!text.starts_with(kPrefix)) return std::nullopt;
    text.remove_prefix(kPrefix.size());
    EncodedHash hash;
    const auto memory = readNumber(text, "m=");
    const auto passes = readNumber(text, ",t=");
    const auto lanes = readNumber(text, ",p=");
    if (!memory || !passes || !lanes || !text.starts_with('$')) return std::nullopt;
    text.remove_prefix(1);
    const auto split = text.find('$');
    if (split == std::string_view::npos) return std::nullopt;
    auto salt = readBase64(text.substr(0, split), ARGON2_MIN_SALT_LENGTH, 64);
    auto value = readBase64(text.substr(split + 1), ARGON2_MIN_OUTLEN, 64);
    if (!salt || !value) return std::nullopt;
    return EncodedHash{*passes, *memory, *lanes, std::move(*salt), std::move(*value)};
}

// Argon2id of `password` into `out` with the given parameters; one thread,
// in this thread's hashing memory.
int argon2id(std::string_view password, const EncodedHash& parameters, std::span<std::uint8_t> out) {
    argon2_context context{};
    context.out = out.data();
    context.outlen = static_cast<std::uint32_t>(out.size());
    // Argon2 writes to the password only when asked to clear it, and it is
    // not asked.
    context.pwd = reinterpret_cast<std::uint8_t*>(const_cast<char*>(password.data()));
    context.pwdlen = static_cast<std::uint32_t>(password.size());
    context.salt = const_cast<std::uint8_t*>(parameters.salt.data());
    context.saltlen = static_cast<std::uint32_t>(parameters.salt.size());
    context.t_cost = parameters.passes;
    context.m_cost = parameters.memoryKib;
    context.lanes = parameters.lanes;
    context.threads = 1;
    context.version = ARGON2_VERSION_13;
    context.allocate_cbk = takeHashingMemory;
    context.free_cbk = wipeHashingMemory;
    context.flags = ARGON2_DEFAULT_FLAGS;
    return argon2id_ctx(&context);
}

}  // namespace

std::string hashPassword(std::string_view password, PasswordCost cost) {
    const Limits limits = limitsFor(cost);
    EncodedHash hash{limits.passes, limits.memoryKib, kLanes, std::vector<std::uint8_t>(kSaltBytes), std::vector<std::uint8_t>(kHashBytes)};
    fillRandom(hash.salt);
    const int result = argon2id(password, hash, hash.value);
    if (result == ARGON2_MEMORY_ALLOCATION_ERROR) throw StoreError("not enough memory to hash a password");
    if (result != ARGON2_OK) throw StoreError(std::string("cannot hash a password: ") + argon2_error_message(result));
    return std::string(kPrefix) + "m=" + std::to_string(hash.memoryKib) + ",t=" + std::to_string(hash.passes) +
           ",p=" + std::to_string(hash.lanes) + "$" + base64(hash.salt) + "$" + base64(hash.value);
}

bool passwordMatches(const std::string& hash, std::string_view password) {
    const auto stored = readHash(hash);
    if (!stored) return false;
    std::vector<std::uint8_t> computed(stored->value.size());
    if (argon2id(password, *stored, computed) != ARGON2_OK) return false;
    return sodium_memcmp(computed.data(), stored->value.data(), computed.size()) == 0;
}

bool passwordNeedsRehash(const std::string& hash, PasswordCost cost) {
    const auto stored = readHash(hash);
    const Limits limits = limitsFor(cost);
    return !stored || stored->passes != limits.passes || stored->memoryKib != limits.memoryKib || stored->lanes != kLanes;
}

std::span<const std::uint8_t> hashingMemoryOfThisThread() { return hashingMemory().lastUsed(); }

}  // namespace scopa::services
