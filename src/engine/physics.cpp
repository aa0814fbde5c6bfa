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

ColliderBoxes::ColliderBoxes(Device& device) : colliders_(liveColliders(device)) {
    boxes_.reserve(colliders_.size());
    for (const BoxCollider* collider : colliders_) boxes_.push_back(collider->worldBox());
}

std::optional<RaycastHit> ColliderBoxes::raycast(const Ray& ray, float maxDistance) const {
    const auto hit = findNearestHit(ray, boxes_, maxDistance);
    if (!hit) return std::nullopt;
    return RaycastHit{colliders_[hit->index], hit->distance, ray.getPoint(hit->distance)};
}

std::vector<BoxCollider*> ColliderBoxes::overlapSphere(Vector3 center, float radius) const {
    std::vector<BoxCollider*> touched;
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        if (overlaps(boxes_[i], center, radius)) touched.push_back(colliders_[i]);
    }
    return touched;
}

std::optional<RaycastHit> raycast(Device& device, const Ray& ray, float maxDistance) {
    return ColliderBoxes(device).raycast(ray, maxDistance);
}

std::vector<BoxCollider*> overlapSphere(Device& device, Vector3 center, float radius) {
    return ColliderBoxes(device).overlapSphere(center, radius);
}

}  // namespace physics
}  // namespace engine
