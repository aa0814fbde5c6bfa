#pragma once

#include "engine/space/math.h"

namespace engine {

// A half-line. The constructor normalises the direction, so that distances
// along the ray (getPoint, hit distances) are in world units; a zero
// direction has no normal form and is a caller error.
struct Ray {
    Ray() = default;
    Ray(Vector3 rayOrigin, Vector3 rayDirection);

    Vector3 getPoint(float distance) const { return origin + direction * distance; }

    Vector3 origin{0.0f};
    Vector3 direction = kForward;
};

}  // namespace engine
