#pragma once

#include <cstdint>

namespace engine {

class Device;
struct DeviceDigest;

// splitmix64 of one value: a bijection on 64 bits that scatters nearby
// inputs far apart. For deriving seeds and ids from counters.
std::uint64_t splitmix64(std::uint64_t x);

// The random generator of one device (xoshiro256**, seeded through
// splitmix64). Its draws are defined here rather than by the standard
// library's distributions so that one seed gives the same game on every
// compiler and platform.
class Random {
public:
    explicit Random(std::uint64_t seed = 0x5C0BA5EEDull) { reseed(seed); }

    void reseed(std::uint64_t seed);

    std::uint64_t nextU64();
    // A whole number from minInclusive up to, not including, maxExclusive.
    // An empty range returns minInclusive.
    int range(int minInclusive, int maxExclusive);
    // A real number from min to max, both included.
    double range(double minInclusive, double maxInclusive);
    float range(float minInclusive, float maxInclusive);
    // A real number from 0 to 1, both included.
    double value();

private:
    friend DeviceDigest digestOf(Device& device);

    std::uint64_t state_[4]{};
};

}  // namespace engine
