#pragma once

#include "engine/component.h"

namespace engine {

// Fades an interface object and everything below it at once: the opacity of
// every widget in the subtree is multiplied by alpha. With `interactable`
// clear no widget below takes a press (they still stop presses from passing
// behind them); with `blocksRaycasts` clear nothing below is hit at all, so
// presses go through to whatever lies behind. A group whose pictures cover
// the screen and that blocks raycasts is a touch barrier, even at alpha 0.
class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

}  // namespace engine
