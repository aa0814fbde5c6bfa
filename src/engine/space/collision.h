#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <span>

#include "engine/space/math.h"
#include "engine/space/ray.h"

namespace engine {

class Transform;

// An oriented box in world space.
struct Box {
    Vector3 center{0.0f};
    Vector3 halfExtents{0.5f};
    Quaternion rotation = glm::identity<Quaternion>();
};

inline constexpr float kUnlimitedDistance = std::numeric_limits<float>::infinity();

// The distance along the ray to where it enters the box, if that is within
// maxDistance. A ray that starts inside the box hits it at distance 0, so
// that a pointer resting on a card still picks that card.
std::optional<float> intersect(const Ray& ray, const Box& box, float maxDistance = kUnlimitedDistance);

// Whether a sphere touches or enters the box.
bool overlaps(const Box& box, Vector3 sphereCenter, float radius);

// The world box of a box collider: `center` and `size` are in the
// transform's local space, so the size is stretched by its lossy scale and
// the box turns and moves with it.
Box worldBox(const Transform& transform, Vector3 center, Vector3 size);

struct RayHit {
    std::size_t index;
    float distance;
};

// The nearest box the ray hits within maxDistance. Where two boxes are hit
// at the same distance (cards lying exactly on top of one another) the
// first in the span wins, so the result never depends on anything but the
// order the caller chose.
std::optional<RayHit> findNearestHit(const Ray& ray, std::span<const Box> boxes,
                                     float maxDistance = kUnlimitedDistance);

}  // namespace engine
