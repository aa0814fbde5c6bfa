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
