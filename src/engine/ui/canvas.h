#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/space/math.h"

namespace engine {
class Device;
}

namespace engine::ui {

class Canvas;

// The live canvases of one device, in the order they became live.
struct CanvasRegistry {
    std::vector<Ref<Canvas>> canvases;
};

// The root of a screen-space interface: its object fills the screen, and
// every interface object below it is laid out and drawn over the world,
// later siblings over earlier ones. Sizes in the tree are reference units:
// one unit is one pixel on a screen of the reference resolution, and the
// canvas scales them with the screen, matching its width and its height by
// `matchWidthOrHeight` (0 the width only, 1 the height only, between them a
// geometric blend), so the layout keeps its proportions on any window.
class Canvas : public Component {
public:
    Vector2 referenceResolution{1280.0f, 720.0f};
    float matchWidthOrHeight = 0.5f;
    // Canvases with a higher order draw over, and take presses before, the
    // others; equal orders keep the order they became live.
    int sortingOrder = 0;

    void OnEnable() override;
    void OnDisable() override;

    float scaleFactor(Vector2 screenSize) const;

    // The device's live canvases, drawing order (back to front).
    static std::vector<Canvas*> sorted(Device& device);
};

}  // namespace engine::ui
