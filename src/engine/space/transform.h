#pragma once

#include <cstdint>

#include <glm/mat4x4.hpp>

#include "engine/space/math.h"

namespace engine {

// Which axes a translation or rotation is expressed in.
enum class Space { World, Self };

// Position, rotation and scale relative to a parent transform, or to the
// world when there is none. The owning GameObject keeps the hierarchy's
// child lists; a transform only knows its parent, so copying one (as
// Instantiate does) leaves the copy under the same parent.
//
// World values come from the parent chain. Each transform keeps the world
// matrices and rotation it last computed and recomputes them only once it or
// a transform above it has changed, so a card gliding under a parent that
// lies still walks no further than that parent's kept matrix. A kept value
// is exactly what recomputing would give.
class Transform {
public:
    Transform* parent() const { return parent_; }
    // With worldPositionStays the local values are recomputed so that the
    // world position, rotation and (as far as a scale without skew allows)
    // scale are unchanged; otherwise the local values are kept and the
    // transform moves with its new parent. The caller refuses cycles.
    void setParent(Transform* parent, bool worldPositionStays = true);

    Vector3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vector3 position) {
        localPosition_ = position;
        ++version_;
    }
    Quaternion localRotation() const { return localRotation_; }
    void setLocalRotation(Quaternion rotation);
    Vector3 localEulerAngles() const { return quaternionToEuler(localRotation_); }
    void setLocalEulerAngles(Vector3 degrees) { setLocalRotation(eulerToQuaternion(degrees)); }
    Vector3 localScale() const { return localScale_; }
    void setLocalScale(Vector3 scale) {
        localScale_ = scale;
        ++version_;
    }

    Vector3 position() const;
    void setPosition(Vector3 position);
    Quaternion rotation() const;
    void setRotation(Quaternion rotation);
    Vector3 eulerAngles() const { return quaternionToEuler(rotation()); }
    void setEulerAngles(Vector3 degrees) { setRotation(eulerToQuaternion(degrees)); }
    // The world scale along this transform's own axes. Under a rotated,
    // non-uniformly scaled parent the true world shape is skewed, which a
    // scale vector cannot express; this is then only an approximation.
    Vector3 lossyScale() const;

    // Changes whenever this transform or one above it has changed since the
    // last call, and never returns to an earlier value: what was computed
    // from the chain under an older stamp is stale.
    std::uint64_t worldStamp() const;

    glm::mat4 localToWorldMatrix() const;
    // A zero scale component has no inverse; it maps to 0 along that axis
    // rather than to infinity.
    glm::mat4 worldToLocalMatrix() const;

    Vector3 transformPoint(Vector3 point) const;
    Vector3 inverseTransformPoint(Vector3 point) const;
    // Directions turn with the transform but ignore its scale.
    Vector3 transformDirection(Vector3 direction) const;
    Vector3 inverseTransformDirection(Vector3 direction) const;

    Vector3 forward() const { return transformDirection(kForward); }
    Vector3 up() const { return transformDirection(kUp); }
    Vector3 right() const { return transformDirection(kRight); }

    void translate(Vector3 translation, Space relativeTo = Space::Self);
    void rotate(Vector3 eulers, Space relativeTo = Space::Self);
    // Turns forward toward target, keeping up as close to worldUp as it can.
    // Looking at its own position leaves the rotation unchanged.
    void lookAt(Vector3 target, Vector3 worldUp = kUp);

private:
    glm::mat4 localMatrix() const;
    glm::mat4 inverseLocalMatrix() const;

    // A world value and the stamp it was computed under.
    template <class Value>
    struct Kept {
        Value value{};
        std::uint64_t stamp = 0;  // 0: none kept
    };

    Transform* parent_ = nullptr;
    Vector3 localPosition_{0.0f};
    Quaternion localRotation_ = glm::identity<Quaternion>();
    Vector3 localScale_{1.0f};
    // Grows with every change of this transform's own values or parent.
    std::uint64_t version_ = 0;

    // What the stamp was last worked out from.
    mutable std::uint64_t stamp_ = 0;
    mutable std::uint64_t stampedVersion_ = 0;
    mutable const Transform* stampedParent_ = nullptr;
    mutable std::uint64_t stampedParentStamp_ = 0;
    mutable Kept<glm::mat4> toWorld_;
    mutable Kept<glm::mat4> toLocal_;
    mutable Kept<Quaternion> rotation_;
};

}  // namespace engine
