#pragma once

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/space/camera.h"

namespace engine {

// The scene's camera: a perspective camera looking from its object's
// transform, with settings a scene sets like any other field. The window
// backend sets the screen size; headless devices keep the default.
class CameraView : public Component {
public:
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float pixelWidth = 1280.0f;
    float pixelHeight = 720.0f;

    // The screen position of a world point, for interface elements that
    // stand beside world objects: a point behind the camera is mirrored
    // into view, (1 - x, 1 - y) of its viewport position at depth 0, so
    // that it still lands on the screen's side nearest to it.
    Vector3 screenPositionFacing(Vector3 world) const {
        const Camera view = camera();
        Vector3 viewport = view.worldToViewportPoint(world);
        if (viewport.z < 0.0f) viewport = {1.0f - viewport.x, 1.0f - viewport.y, 0.0f};
        return view.viewportToScreenPoint(viewport);
    }

    // A camera for the transform as it is now; cheap, so made per query.
    Camera camera() const {
        Camera view(transform(), pixelWidth, pixelHeight);
        view.setFieldOfView(fieldOfView);
        view.setNearClipPlane(nearClipPlane);
        view.setFarClipPlane(farClipPlane);
        return view;
    }
};

}  // namespace engine
