/*
 * Answers ray and sphere queries against oriented boxes by moving the query into the box's own
 * frame, where each axis can be tested alone. worldBox builds such a box from a transform, and
 * findNearestHit runs intersect over a span of them to pick one.
 */
#include "engine/space/collision.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/space/transform.h"

namespace engine {

std::optional<float> intersect(const Ray& ray, const Box& box, float maxDistance) {
    // In the box's own frame it is axis-aligned and centred on the origin.
    // Turning the ray there keeps its length, so distances stay world units.
    const Quaternion toBox = glm::conjugate(box.rotation);
    const Vector3 origin = toBox * (ray.origin - box.center);
    const Vector3 direction = toBox * ray.direction;
    // Entry starts at 0 rather than minus infinity, so a box wholly behind the origin ends with
    // leave below enter and is missed.
    float enter = 0.0f;
    float leave = maxDistance;
    for (int axis = 0; axis < 3; ++axis) {
        const float half = box.halfExtents[axis];
        if (direction[axis] == 0.0f) {
            // Parallel to this pair of faces: inside the slab or never.
            if (std::abs(origin[axis]) > half) return std::nullopt;
            continue;
        }
        // From z = -3 along +z with a half extent of 0.5, the slab spans distances 2.5 to 3.5. A
        // negative direction yields the two reversed, hence the swap.
        float slabEnter = (-half - origin[axis]) / direction[axis];
        float slabLeave = (half - origin[axis]) / direction[axis];
        if (slabEnter > slabLeave) std::swap(slabEnter, slabLeave);
        enter = std::max(enter, slabEnter);
        leave = std::min(leave, slabLeave);
        if (enter > leave) return std::nullopt;
    }
    return enter;
}

bool overlaps(const Box& box, Vector3 sphereCenter, float radius) {
    const Vector3 local = glm::conjugate(box.rotation) * (sphereCenter - box.center);
    const Vector3 closest = glm::clamp(local, -box.halfExtents, box.halfExtents);
    const Vector3 gap = local - closest;
    return glm::dot(gap, gap) <= radius * radius;
}

Box worldBox(const Transform& transform, Vector3 center, Vector3 size) {
    // A mirrored scale is negative; the absolute value keeps the half extents valid as clamp
    // bounds in overlaps.
    return {transform.transformPoint(center), glm::abs(size * transform.lossyScale()) * 0.5f, transform.rotation()};
}

std::optional<RayHit> findNearestHit(const Ray& ray, std::span<const Box> boxes, float maxDistance) {
    std::optional<RayHit> nearest;
    for (std::size_t index = 0; index < boxes.size(); ++index) {
        const auto distance = intersect(ray, boxes[index], maxDistance);
        if (distance && (!nearest || *distance < nearest->distance)) nearest = RayHit{index, *distance};
    }
    return nearest;
}

}  // namespace engine
