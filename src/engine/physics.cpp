#include "engine/physics.h"

#include <algorithm>

#include "engine/device.h"

namespace engine {
namespace {

// The live colliders of a device, kept by the colliders themselves so that a
// query never has to search the whole object tree.
struct LiveColliders {
    std::vector<BoxCollider*> colliders;
};

std::vector<BoxCollider*>& liveColliders(Device& device) { return device.statics<LiveColliders>().colliders; }

}  // namespace

Box BoxCollider::worldBox() const { return engine::worldBox(transform(), center, size); }

void BoxCollider::OnEnable() { liveColliders(device()).push_back(this); }

void BoxCollider::OnDisable() { std::erase(liveColliders(device()), this); }

namespace physics {

std::optional<RaycastHit> raycast(Device& device, const Ray& ray, float maxDistance) {
    const auto& colliders = liveColliders(device);
    std::vector<Box> boxes;
    boxes.reserve(colliders.size());
    for (const BoxCollider* collider : colliders) boxes.push_back(collider->worldBox());
    const auto hit = findNearestHit(ray, boxes, maxDistance);
    if (!hit) return std::nullopt;
    return RaycastHit{colliders[hit->index], hit->distance, ray.getPoint(hit->distance)};
}

std::vector<BoxCollider*> overlapSphere(Device& device, Vector3 center, float radius) {
    std::vector<BoxCollider*> touched;
    for (BoxCollider* collider : liveColliders(device)) {
        if (overlaps(collider->worldBox(), center, radius)) touched.push_back(collider);
    }
    return touched;
}

}  // namespace physics
}  // namespace engine
