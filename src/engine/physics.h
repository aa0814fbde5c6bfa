#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/component.h"
#include "engine/space/collision.h"
#include "engine/space/math.h"
#include "engine/space/ray.h"

namespace engine {

class Device;

// A box-shaped collision volume following its object's transform. Only live
// colliders (enabled, on an active object) take part in queries.
class BoxCollider : public Component {
public:
    Vector3 center{0.0f};
    Vector3 size{1.0f};

    // Kept from one query to the next while neither the box nor any
    // transform from the collider's up to the root has changed: most cards
    // lie still between two queries.
    Box worldBox() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    struct KeptBox {
        Box box;
        Vector3 center{0.0f};
        Vector3 size{0.0f};
        std::uint64_t stamp = 0;  // the transform's world stamp; 0: none kept
    };
    mutable KeptBox kept_;
};

struct RaycastHit {
    BoxCollider* collider;
    float distance;
    Vector3 point;
};

// Collision queries over the live colliders of one device.
namespace physics {

// The world boxes of a device's live colliders, each computed once, in the
// order they became live. Several queries against a world that does not
// move in between share one snapshot instead of walking every collider's
// transform chain again for each of them.
class ColliderBoxes {
public:
    explicit ColliderBoxes(Device& device);

    std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance = kUnlimitedDistance) const;
    std::vector<BoxCollider*> overlapSphere(Vector3 center, float radius) const;
    const std::vector<Box>& boxes() const { return boxes_; }
    // Keeps only the boxes that may come within `margin` of the axis-aligned
    // region from `low` to `high`: spheres of that radius inside the region
    // then find what they found before, among fewer boxes.
    void keepNear(Vector3 low, Vector3 high, float margin);

private:
    std::vector<BoxCollider*> colliders_;
    std::vector<Box> boxes_;
    std::vector<float> reach_;  // centre to corner of each box
};

// The nearest collider the ray enters within maxDistance.
std::optional<RaycastHit> raycast(Device& device, const Ray& ray, float maxDistance = kUnlimitedDistance);

// Every collider touched by the sphere, in the order they became live.
std::vector<BoxCollider*> overlapSphere(Device& device, Vector3 center, float radius);

}  // namespace physics

}  // namespace engine
