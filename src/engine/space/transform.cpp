/*
 * Composes local position, rotation and scale up the parent chain into world values, and turns
 * world values set by callers back into local ones. Every setter raises version_; worldStamp
 * compares that, the parent and the parent's stamp with what it saw last, and a kept matrix or
 * rotation is recomputed when its stamp differs from the result. Changes therefore travel lazily:
 * nothing is pushed to children, which notice a moved parent on their next read.
 */
#include "engine/space/transform.h"

#include <cassert>

#include <glm/gtc/matrix_transform.hpp>

namespace engine {
namespace {

// The scale of each of a rotation's axes in a rotation-and-scale matrix: the
// diagonal once the rotation is taken back out.
Vector3 scaleAlongAxes(Quaternion rotation, const glm::mat3& rotationAndScale) {
    const glm::mat3 scale = glm::mat3_cast(glm::conjugate(rotation)) * rotationAndScale;
    // Anything off the diagonal is skew and is dropped.
    return {scale[0][0], scale[1][1], scale[2][2]};
}

// Called solely inside an assert, so builds with NDEBUG leave it without a caller.
[[maybe_unused]] bool isSelfOrAncestor(const Transform* candidate, const Transform* start) {
    for (const Transform* ancestor = start; ancestor; ancestor = ancestor->parent()) {
        if (ancestor == candidate) return true;
    }
    return false;
}

float reciprocalOrZero(float value) { return value == 0.0f ? 0.0f : 1.0f / value; }

}  // namespace

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    assert(!isSelfOrAncestor(this, parent) && "a transform cannot become a child of itself or its descendant");
    ++version_;
    if (!worldPositionStays) {
        parent_ = parent;
        return;
    }
    // These are read while parent_ is still the old one; after the switch they would give values
    // under the new parent.
    const Vector3 worldPosition = position();
    const Quaternion worldRotation = rotation();
    const glm::mat3 worldRotationAndScale(localToWorldMatrix());
    parent_ = parent;
    setRotation(worldRotation);
    setPosition(worldPosition);
    const glm::mat3 localRotationAndScale =
        parent_ ? glm::mat3(parent_->worldToLocalMatrix()) * worldRotationAndScale : worldRotationAndScale;
    // Under an unrotated parent at x = 2 with scale 2, a unit-scale child at world x = 4 gets
    // local x = (4 - 2) / 2 = 1 and scale 0.5. The local rotation must be set before this, as it
    // is taken out here. No version bump follows, because setPosition made one and nothing has
    // stamped this transform since.
    localScale_ = scaleAlongAxes(localRotation_, localRotationAndScale);
}

void Transform::setLocalRotation(Quaternion rotation) {
    // Rotations composed frame after frame drift off unit length; renormalising
    // here keeps that from creeping into scale.
    localRotation_ = glm::normalize(rotation);
    ++version_;
}

Vector3 Transform::position() const {
    return parent_ ? parent_->transformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(Vector3 position) {
    localPosition_ = parent_ ? parent_->inverseTransformPoint(position) : position;
    ++version_;
}

std::uint64_t Transform::worldStamp() const {
    const std::uint64_t parentStamp = parent_ ? parent_->worldStamp() : 0;
    // Testing for 0 makes the first call return 1, so a fresh Kept with stamp 0 never passes for
    // current.
    if (stamp_ == 0 || stampedVersion_ != version_ || stampedParent_ != parent_ || stampedParentStamp_ != parentStamp) {
        ++stamp_;
        stampedVersion_ = version_;
        stampedParent_ = parent_;
        stampedParentStamp_ = parentStamp;
    }
    return stamp_;
}

Quaternion Transform::rotation() const {
    if (!parent_) return localRotation_;
    const std::uint64_t stamp = worldStamp();
    if (rotation_.stamp != stamp) rotation_ = {parent_->rotation() * localRotation_, stamp};
    return rotation_.value;
}

void Transform::setRotation(Quaternion rotation) {
    setLocalRotation(parent_ ? glm::conjugate(parent_->rotation()) * rotation : rotation);
}

Vector3 Transform::lossyScale() const {
    return scaleAlongAxes(rotation(), glm::mat3(localToWorldMatrix()));
}

glm::mat4 Transform::localMatrix() const {
    const glm::mat4 translation = glm::translate(glm::mat4(1.0f), localPosition_);
    return glm::scale(translation * glm::mat4_cast(localRotation_), localScale_);
}

glm::mat4 Transform::inverseLocalMatrix() const {
    const Vector3 inverseScale{reciprocalOrZero(localScale_.x), reciprocalOrZero(localScale_.y),
                               reciprocalOrZero(localScale_.z)};
    const glm::mat4 unscale = glm::scale(glm::mat4(1.0f), inverseScale);
    // The factors of localMatrix inverted and in reverse order: a point is moved back, turned
    // back, then unscaled.
    return glm::translate(unscale * glm::mat4_cast(glm::conjugate(localRotation_)), -localPosition_);
}

glm::mat4 Transform::localToWorldMatrix() const {
    const std::uint64_t stamp = worldStamp();
    if (toWorld_.stamp != stamp) {
        toWorld_ = {parent_ ? parent_->localToWorldMatrix() * localMatrix() : localMatrix(), stamp};
    }
    return toWorld_.value;
}

glm::mat4 Transform::worldToLocalMatrix() const {
    const std::uint64_t stamp = worldStamp();
    if (toLocal_.stamp != stamp) {
        toLocal_ = {parent_ ? inverseLocalMatrix() * parent_->worldToLocalMatrix() : inverseLocalMatrix(), stamp};
    }
    return toLocal_.value;
}

Vector3 Transform::transformPoint(Vector3 point) const {
    return Vector3(localToWorldMatrix() * glm::vec4(point, 1.0f));
}

Vector3 Transform::inverseTransformPoint(Vector3 point) const {
    return Vector3(worldToLocalMatrix() * glm::vec4(point, 1.0f));
}

Vector3 Transform::transformDirection(Vector3 direction) const { return rotation() * direction; }

Vector3 Transform::inverseTransformDirection(Vector3 direction) const {
    return glm::conjugate(rotation()) * direction;
}

void Transform::translate(Vector3 translation, Space relativeTo) {
    // transformDirection leaves scale out, so the offset is in world units even under a scaled
    // parent.
    const Vector3 offset = relativeTo == Space::Self ? transformDirection(translation) : translation;
    setPosition(position() + offset);
}

void Transform::rotate(Vector3 eulers, Space relativeTo) {
    const Quaternion turn = eulerToQuaternion(eulers);
    if (relativeTo == Space::Self) {
        // Multiplying on the right turns about the transform's own axes; on the left, as below,
        // about the world's.
        setLocalRotation(localRotation_ * turn);
    } else {
        setRotation(turn * rotation());
    }
}

void Transform::lookAt(Vector3 target, Vector3 worldUp) {
    const Vector3 direction = target - position();
    // lookRotation answers a zero direction with the identity, which would reset the world
    // rotation.
    if (direction == Vector3(0.0f)) return;
    setRotation(lookRotation(direction, worldUp));
}

}  // namespace engine
