/*
 * Produces a repeatable random sequence from four 64-bit words of state. reseed fills them from
 * one seed, nextU64 advances them, and the integer and real draws are all derived from nextU64, so
 * the number and order of calls decide what later calls return.
 */
#include "engine/random.h"

namespace engine {
namespace {

constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15ull;

// k must lie between 1 and 63, since a shift by 64 is undefined; the callers use 7 and 45.
std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

std::uint64_t splitmix64(std::uint64_t x) {
    x += kGolden;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

void Random::reseed(std::uint64_t seed) {
    // The splitmix64 sequence from the seed.
    for (auto& word : state_) {
        // The four inputs differ and splitmix64 is a bijection, so the words differ too and the
        // state can never be all zero, where the generator would stick.
        word = splitmix64(seed);
        seed += kGolden;
    }
}

std::uint64_t Random::nextU64() {
    const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 45);
    return result;
}

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened before subtracting, as the distance between two ints can overflow int. For a span of
    // 6 the limit is 2^64 - 4, a multiple of 6, so only the top four draws are retried.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Rejection keeps every value equally likely (no modulo bias).
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t draw;
    do {
        draw = nextU64();
    } while (draw >= limit);
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(draw % span));
}

double Random::value() {
    // 53 random bits over 2^53 - 1 reach both 0 and 1 exactly.
    return static_cast<double>(nextU64() >> 11) / static_cast<double>((1ull << 53) - 1);
}

double Random::range(double minInclusive, double maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

float Random::range(float minInclusive, float maxInclusive) {
    // The casts select the double overload; without them this would call itself.
    return static_cast<float>(range(static_cast<double>(minInclusive), static_cast<double>(maxInclusive)));
}

}  // namespace engine
