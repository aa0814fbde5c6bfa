/*
 * Folds a device's frame state into five independent hashes, so a mismatch between runs points to
 * the part that differs. digestOf feeds each part's values to its own Digest in a fixed order,
 * which matters because every byte is mixed into the result of those before it.
 */
#include "engine/state_digest.h"

#include <bit>

#include "engine/device.h"
#include "engine/physics.h"

namespace engine {

Digest& Digest::add(std::uint64_t value) {
    for (int byte = 0; byte < 8; ++byte) {
        // Shifting takes the lowest byte first whatever the machine's byte order.
        value_ ^= (value >> (8 * byte)) & 0xffu;
        value_ *= 0x100000001b3ull;
    }
    return *this;
}

Digest& Digest::add(double value) { return add(std::bit_cast<std::uint64_t>(value)); }

Digest& Digest::add(std::string_view text) {
    // The length goes in first so that "ab" then "c" and "a" then "bc" feed different bytes.
    add(static_cast<std::uint64_t>(text.size()));
    for (const char c : text) {
        value_ ^= static_cast<unsigned char>(c);
        value_ *= 0x100000001b3ull;
    }
    return *this;
}

DeviceDigest digestOf(Device& device) {
    DeviceDigest digest;
    const Time& time = device.time_;
    digest.clock = Digest().add(time.time).add(time.frameCount).add(device.fixedAccumulator_).value();

    Digest random;
    for (const std::uint64_t word : device.random_.state_) random.add(word);
    digest.random = random.value();

    Digest objects;
    for (const auto& object : device.world_.objects_) {
        // Bit 0 is the active flag and bit 1 the destroyed flag, so an active object marked
        // destroyed adds 3.
        objects.add(object->name()).add(std::uint64_t{object->activeSelf()} | std::uint64_t{object->isDestroyed()} << 1);
    }
    digest.objects = objects.value();

    Digest colliders;
    const physics::ColliderBoxes live(device);
    for (const Box& box : live.boxes()) {
        for (int axis = 0; axis < 3; ++axis) colliders.add(double{box.center[axis]}).add(double{box.halfExtents[axis]});
        for (int i = 0; i < 4; ++i) colliders.add(double{box.rotation[i]});
    }
    digest.colliders = colliders.value();

    Digest sequences;
    for (const auto& routine : device.coroutines_.routines_) {
        if (!routine->root) continue;
        sequences.add(routine->id).add(static_cast<std::uint64_t>(routine->wait)).add(routine->waitFrame);
        sequences.add(routine->waitStart).add(routine->waitSeconds);
        if (routine->countdown) sequences.add(double{*routine->countdown});
    }
    digest.sequences = sequences.value();
    return digest;
}

}  // namespace engine
