#pragma once

#include <optional>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui/sprite_renderer.h"

namespace engine {
class CameraView;
}

namespace scopa {

// Keeps the whole play area in the table camera's view whatever the
// window's shape: a window narrower than the table's own proportions
// (a tall one, a square one) widens the view until the piles and the deck
// fit, and the backdrop grows to cover whatever the view then takes in,
// so no window shows bare colour beside it. Only the picture changes.
class TableFraming : public engine::Component {
public:
    // The camera's view in a window as wide as the table or wider.
    float baseFieldOfView = 60.0f;
    // Half the play area, in world units: what must stay in view.
    float halfWidth = 16.0f;
    float halfDepth = 11.25f;
    // It may grow from the scale the scene gave it, never shrink below.
    engine::Ref<engine::SpriteRenderer> backdrop;

    void Update() override;
    double updateIdleUntil(double frameStep) const override;

    // The vertical field of view, in degrees, that shows a half-width and a
    // half-depth of a plane `distance` away on a screen of `aspect` (width
    // over height), at least `base`.
    static float fieldOfViewFor(float base, float halfWidth, float halfDepth, float distance, float aspect);

private:
    std::optional<float> backdropScale_;
};

}  // namespace scopa
