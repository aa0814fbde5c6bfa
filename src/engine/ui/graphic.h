#pragma once

#include "engine/component.h"
#include "engine/ui/color.h"
#include "engine/ui/rect.h"

namespace engine::render {
struct DrawContext;
}

namespace engine::ui {

// Where a graphic draws this frame: its rectangle in screen pixels, the
// pixels per reference unit, the opacity of the fade groups above it (which
// multiplies its colour's), and a turn about the rectangle's centre in
// degrees, counter-clockwise.
struct DrawArea {
    Rect rect;
    float scale = 1.0f;
    float alpha = 1.0f;
    float rotation = 0.0f;
};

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

    virtual void draw(render::DrawContext& context, const DrawArea& area) const = 0;

    Color effectiveColor(float alpha) const {
        Color c = color * stateTint;
        c.a *= alpha;
        return c;
    }
};

}  // namespace engine::ui
