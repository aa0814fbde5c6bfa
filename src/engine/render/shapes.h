#pragma once

#include <vector>

#include "engine/render/draw_list.h"
#include "engine/render/render_backend.h"
#include "engine/ui/rect.h"

// Convex shapes for pictureless widgets, in screen space, tessellated into
// the frame's draw list.
namespace engine::render::shapes {

// The outline of a rectangle with rounded corners (radius in pixels, 0 for
// square corners) or of the ellipse it encloses, counter-clockwise from the
// right, in screen pixels.
std::vector<Vector2> roundedRectangle(const ui::Rect& rect, float radius);
std::vector<Vector2> ellipse(const ui::Rect& rect);

// A border: the rim of a shape and the rim of the same shape `width` pixels
// inside it, point for point, so that the band between them can be filled
// alone and a translucent body inside it shows what lies beneath, not the
// border's colour.
struct Band {
    std::vector<Vector2> outer;
    std::vector<Vector2> inner;
};
Band roundedRectangleBand(const ui::Rect& rect, float radius, float width);
Band ellipseBand(const ui::Rect& rect, float width);
// The share `amount` (0..1) of the ellipse in `rect` swept clockwise from
// the top, as a fan round its centre: the centre first, then the rim. The
// share is rounded to whole pixels of the rim.
std::vector<Vector2> sector(const ui::Rect& rect, float amount);

// A turn of `degrees` counter-clockwise about `centre`, in screen pixels.
struct Turn {
    Vector2 centre{0.0f};
    float degrees = 0.0f;
    Vector2 apply(Vector2 point) const;
};

// An upright rectangle turned by `turn`, as one quad; `uvs` are the texture
// coordinates of its top-left, top-right, bottom-right and bottom-left corners.
void fillTurnedRect(DrawContext& context, const ui::Rect& rect, Turn turn, TextureId texture, Color color,
                    const Vector2 (&uvs)[4]);

// Fills a convex polygon given round its rim (or a fan whose first point is
// its centre), turned by `turn`. Texture coordinates map `rect` onto the
// part `uv` of the texture (fractions of it, from its top-left corner).
void fill(DrawContext& context, const std::vector<Vector2>& polygon, Color color, const ui::Rect& rect,
          TextureId texture = kNoTexture, Turn turn = {}, const ui::Rect& uv = {0.0f, 0.0f, 1.0f, 1.0f});

// Fills the band between a border's two rims, turned by `turn`.
void fillBand(DrawContext& context, const Band& band, Color color, Turn turn = {});

}  // namespace engine::render::shapes
