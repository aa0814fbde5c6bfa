/*
 * Canvases join a per-device registry while they are enabled, which sorted() turns into drawing
 * order, and scaleFactor() gives the screen pixels of one reference unit.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/device.h"

namespace engine::ui {

void Canvas::OnEnable() { device().statics<CanvasRegistry>().canvases.emplace_back(this); }

void Canvas::OnDisable() {
    // Also drops entries whose canvas is already gone.
    std::erase_if(device().statics<CanvasRegistry>().canvases,
                  [this](const Ref<Canvas>& entry) { return !entry || entry.get() == this; });
}

float Canvas::scaleFactor(Vector2 screenSize) const {
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f) return 1.0f;
    const float byWidth = std::log2(std::max(screenSize.x, 1.0f) / referenceResolution.x);
    const float byHeight = std::log2(std::max(screenSize.y, 1.0f) / referenceResolution.y);
    const float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blending logarithms averages the two ratios geometrically: twice the reference width at the
    // reference height gives logs 1 and 0, so t = 0.5 yields 2^0.5, about 1.41.
    return std::exp2(byWidth + (byHeight - byWidth) * t);
}

std::vector<Canvas*> Canvas::sorted(Device& device) {
    std::vector<Canvas*> live;
    for (const Ref<Canvas>& entry : device.statics<CanvasRegistry>().canvases) {
        if (entry) live.push_back(entry.get());
    }
    std::stable_sort(live.begin(), live.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return live;
}

}  // namespace engine::ui
