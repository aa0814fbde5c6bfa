#pragma once

#include "engine/space/math.h"
#include "engine/space/ray.h"

namespace engine {

class Transform;

// A perspective camera looking along the forward of a transform it does not
// own. Only the transform's world position and rotation matter; its scale
// does not stretch the view.
//
// Points come in three spaces. Viewport: x and y from 0 to 1, from the
// bottom-left corner. Screen: the same in pixels. For both, z is the
// distance in world units in front of the camera, measured along its
// forward. Points on the camera's own plane (z = 0) have no projection.
class Camera {
public:
    Camera(const Transform& eye, float pixelWidth, float pixelHeight);

    // Vertical field of view, in degrees.
    float fieldOfView() const { return fieldOfView_; }
    void setFieldOfView(float degrees) { fieldOfView_ = degrees; }
    float nearClipPlane() const { return nearClipPlane_; }
    void setNearClipPlane(float distance) { nearClipPlane_ = distance; }
    float farClipPlane() const { return farClipPlane_; }
    void setFarClipPlane(float distance) { farClipPlane_ = distance; }
    float pixelWidth() const { return pixelWidth_; }
    float pixelHeight() const { return pixelHeight_; }
    void setScreenSize(float pixelWidth, float pixelHeight);
    float aspect() const { return pixelWidth_ / pixelHeight_; }

    Vector3 worldToViewportPoint(Vector3 world) const;
    Vector3 worldToScreenPoint(Vector3 world) const;
    Vector3 viewportToWorldPoint(Vector3 viewport) const;
    Vector3 screenToWorldPoint(Vector3 screen) const;
    Vector3 viewportToScreenPoint(Vector3 viewport) const;
    Vector3 screenToViewportPoint(Vector3 screen) const;

    // The ray from the eye through a point, starting on the near plane. The
    // point's z is ignored.
    Ray viewportPointToRay(Vector3 viewport) const;
    Ray screenPointToRay(Vector3 screen) const;

private:
    // Half the view's width and height at one unit in front of the eye.
    Vector2 halfExtentAtUnitDistance() const;

    const Transform* eye_;
    float fieldOfView_ = 60.0f;
    float nearClipPlane_ = 0.3f;
    float farClipPlane_ = 1000.0f;
    float pixelWidth_;
    float pixelHeight_;
};

}  // namespace engine
