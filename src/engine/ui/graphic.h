#pragma once

#include "engine/component.h"
#include "engine/ui/color.h"
#include "engine/ui/rect.h"

namespace engine::render {
struct DrawContext;
}

namespace engine::ui {

// Something drawn inside its object's rectangle: a picture, a shape, text.
// `color` tints it; the widget driving it (a button's look) multiplies its
// own tint in through `stateTint`, so a scene's colour is never overwritten
// by a hover.
class Graphic : public Component {
public:
    Color color = kWhite;
    // Whether a press on it is taken here (and stops there), rather than
    // passing through to whatever lies behind.
    bool raycastTarget = true;
    Color stateTint = kWhite;

    // Draws into `rect` (screen pixels) at `scale` pixels per reference
    // unit, its colour further multiplied by `alpha` (the fade groups above).
    virtual void draw(render::DrawContext& context, const Rect& rect, float scale, float alpha) const = 0;

    Color effectiveColor(float alpha) const {
        Color c = color * stateTint;
        c.a *= alpha;
        return c;
    }
};

}  // namespace engine::ui
