#include "engine/physics.h"

#include <algorithm>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/device.h"

namespace engine {
namespace {

// The live colliders of a device, kept by the colliders themselves so that a
// query never has to search the whole object tree.
struct LiveColliders {
    std::vector<BoxCollider*> colliders;
};

std::vector<BoxCollider*>& liveColliders(Device& device) { return device.statics<LiveColliders>().colliders; }

// No part of a box lies farther from its centre than its corners (`reach`):
// whatever lies `apart` from the centre by more than that and `margin`, with
// room to spare for rounding, cannot touch it.
bool beyondReach(Vector3 apart, float reach, float margin) {
    const float limit = (reach + margin) * 1.001f + 1e-4f;
    return glm::dot(apart, apart) > limit * limit;
}

}  // namespace

Box BoxCollider::worldBox() const {
    const std::uint64_t stamp = transform().worldStamp();
    if (kept_.stamp == stamp && kept_.center == center && kept_.size == size) return kept_.box;
    kept_ = {engine::worldBox(transform(), center, size), center, size, stamp};
    return kept_.box;
}

void BoxCollider::OnEnable() { liveColliders(device()).push_back(this); }

void BoxCollider::OnDisable() { std::erase(liveColliders(device()), this); }

namespace physics {

ColliderBoxes::ColliderBoxes(Device& device) : colliders_(liveColliders(device)) {
    boxes_.reserve(colliders_.size());
    reach_.reserve(colliders_.size());
    for (const BoxCollider* collider : colliders_) {
        boxes_.push_back(collider->worldBox());
        reach_.push_back(glm::length(boxes_.back().halfExtents));
    }
}

void ColliderBoxes::keepNear(Vector3 low, Vector3 high, float margin) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        if (beyondReach(boxes_[i].center - glm::clamp(boxes_[i].center, low, high), reach_[i], margin)) continue;
        colliders_[kept] = colliders_[i];
        boxes_[kept] = boxes_[i];
        reach_[kept] = reach_[i];
        ++kept;
    }
    colliders_.resize(kept);
    boxes_.resize(kept);
    reach_.resize(kept);
}

std::optional<RaycastHit> ColliderBoxes::raycast(const Ray& ray, float maxDistance) const {
    const auto hit = findNearestHit(ray, boxes_, maxDistance);
    if (!hit) return std::nullopt;
    return RaycastHit{colliders_[hit->index], hit->distance, ray.getPoint(hit->distance)};
}

std::vector<BoxCollider*> ColliderBoxes::overlapSphere(Vector3 center, float radius) const {
    std::vector<BoxCollider*> touched;
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        if (beyondReach(center - boxes_[i].center, reach_[i], radius)) continue;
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
