/*
 * Converts points between world, viewport (0 to 1 across the picture) and screen pixels, and makes
 * rays for picking. The viewport is the hub: screen conversions only scale by the pixel size
 * around it. In all three directions z stays the distance along the view axis.
 */
#include "engine/space/camera.h"

#include <cmath>

#include "engine/space/transform.h"

namespace engine {

// Only a pointer to the transform is kept: the camera follows its movement, and it must outlive
// the camera.
Camera::Camera(const Transform& eye, float pixelWidth, float pixelHeight)
    : eye_(&eye), pixelWidth_(pixelWidth), pixelHeight_(pixelHeight) {}

void Camera::setScreenSize(float pixelWidth, float pixelHeight) {
    pixelWidth_ = pixelWidth;
    pixelHeight_ = pixelHeight;
}

Vector2 Camera::halfExtentAtUnitDistance() const {
    const float halfHeight = std::tan(glm::radians(fieldOfView_) * 0.5f);
    return {halfHeight * aspect(), halfHeight};
}

Vector3 Camera::worldToViewportPoint(Vector3 world) const {
    // For a unit quaternion the conjugate is the inverse, so this undoes the eye's rotation.
    const Vector3 view = glm::conjugate(eye_->rotation()) * (world - eye_->position());
    const Vector2 extent = halfExtentAtUnitDistance() * view.z;
    // With a 90 degree field and a square picture, x = 2 at depth 4 gives 2 / 4 = 0.5, then 0.75
    // in the viewport. Depth 0 would divide by zero, and points behind the eye come out mirrored,
    // so callers must check z.
    const Vector2 fromCentre = Vector2(view.x, view.y) / extent;
    return {fromCentre * 0.5f + 0.5f, view.z};
}

Vector3 Camera::viewportToWorldPoint(Vector3 viewport) const {
    const Vector2 fromCentre = Vector2(viewport.x, viewport.y) * 2.0f - 1.0f;
    const Vector2 view = fromCentre * halfExtentAtUnitDistance() * viewport.z;
    return eye_->position() + eye_->rotation() * Vector3(view, viewport.z);
}

Vector3 Camera::worldToScreenPoint(Vector3 world) const {
    return viewportToScreenPoint(worldToViewportPoint(world));
}

Vector3 Camera::screenToWorldPoint(Vector3 screen) const {
    return viewportToWorldPoint(screenToViewportPoint(screen));
}

Vector3 Camera::viewportToScreenPoint(Vector3 viewport) const {
    return {viewport.x * pixelWidth_, viewport.y * pixelHeight_, viewport.z};
}

Vector3 Camera::screenToViewportPoint(Vector3 screen) const {
    return {screen.x / pixelWidth_, screen.y / pixelHeight_, screen.z};
}

Ray Camera::viewportPointToRay(Vector3 viewport) const {
    const Vector3 onNearPlane = viewportToWorldPoint({viewport.x, viewport.y, nearClipPlane_});
    return Ray(onNearPlane, onNearPlane - eye_->position());
}

Ray Camera::screenPointToRay(Vector3 screen) const {
    return viewportPointToRay(screenToViewportPoint(screen));
}

}  // namespace engine
