/*
 * Draws a text in three steps: the backend renders it to an image at the scaled font size, origin
 * places that image in the rectangle, and the image is then blitted, or drawn as a turned
 * rectangle when the area is rotated.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "engine/render/render_backend.h"
#include "engine/render/shapes.h"

namespace engine {

Vector2 Text::origin(const ui::Rect& rect, Vector2 size, TextAlign alignment) {
    // The enum runs row by row in threes, so Right, number 5, is column 2, row 1. Each column step
    // then adds half the spare width.
    const int column = static_cast<int>(alignment) % 3;
    const int row = static_cast<int>(alignment) / 3;
    const float x = rect.x + (rect.width - size.x) * 0.5f * static_cast<float>(column);
    // Rows run from the top: 0 top, 1 middle, 2 bottom.
    const float top = rect.y + rect.height - (rect.height - size.y) * 0.5f * static_cast<float>(row);
    // Whole pixels, so the image is not placed at a fraction of one.
    return {std::round(x), std::round(top)};
}

int Text::pixelSize(float scale) const { return std::max(1, static_cast<int>(std::lround(fontSize * scale))); }

void Text::draw(render::DrawContext& context, const ui::DrawArea& area) const {
    if (text.empty()) return;
    const Color tinted = effectiveColor(area.alpha);
    if (tinted.a <= 0.0f) return;
    render::TextStyle style;
    style.pixelSize = pixelSize(area.scale);
    style.bold = bold;
    // Held to at least 1, since 0 is what goes in when wrap is off.
    style.wrapWidth = wrap ? std::max(1, static_cast<int>(area.rect.width)) : 0;
    style.wrapAlign = static_cast<int>(alignment) % 3;
    const render::TextImage image = context.backend.text(text, style);
    if (image.texture == render::kNoTexture) return;
    const Vector2 topLeft = origin(area.rect, image.size, alignment);
    if (area.rotation == 0.0f) {
        const Vector2 at = context.toWindow(topLeft);
        context.list.addBlit(image.texture, {{0.0f, 0.0f, image.size.x, image.size.y}, {at.x, at.y, image.size.x, image.size.y}, tinted});
        return;
    }
    // The turn is about the centre of the area, not of the text, so text aligned to a side swings
    // round it.
    const render::shapes::Turn turn{area.rect.center(), area.rotation};
    // A Rect starts at its bottom edge, hence the height taken off the top.
    const ui::Rect placed{topLeft.x, topLeft.y - image.size.y, image.size.x, image.size.y};
    const Vector2 uvs[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    render::shapes::fillTurnedRect(context, placed, turn, image.texture, tinted, uvs);
}

}  // namespace engine
