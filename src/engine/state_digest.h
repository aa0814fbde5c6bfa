#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

class Device;

// FNV-1a over the bytes of the values added: a digest of state that two runs
// of one game compare.
class Digest {
public:
    Digest& add(std::uint64_t value);
    // By its bits: two runs agree only if they computed the very same value.
    Digest& add(double value);
    Digest& add(std::string_view text);
    std::uint64_t value() const { return value_; }

private:
    std::uint64_t value_ = 0xcbf29ce484222325ull;
};

// What a frame can change on a device that the game may depend on, part by
// part, so that two runs of one game can be compared frame by frame: the
// check of headless runs that skip idle frames (see engine/idle.h). What only
// changes the picture (colours, texts, the places of objects without a
// collider) is left out, since a skipped frame leaves it behind by design.
struct DeviceDigest {
    std::uint64_t clock = 0;      // time, frame count, fixed-update time
    std::uint64_t random = 0;     // the generator's state
    std::uint64_t objects = 0;    // every object's name and active flag, in order
    std::uint64_t colliders = 0;  // where the live colliders are
    std::uint64_t sequences = 0;  // every timed sequence's wait
};

DeviceDigest digestOf(Device& device);

}  // namespace engine
