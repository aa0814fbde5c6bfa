#include "engine/ui/text.h"

#include <cmath>

#include "engine/render/render_backend.h"

namespace engine {

Vector2 Text::origin(const ui::Rect& rect, Vector2 size, TextAlign alignment) {
    const int column = static_cast<int>(alignment) % 3;
    const int row = static_cast<int>(alignment) / 3;
    const float x = rect.x + (rect.width - size.x) * 0.5f * static_cast<float>(column);
    // Rows run from the top: 0 top, 1 middle, 2 bottom.
    const float top = rect.y + rect.height - (rect.height - size.y) * 0.5f * static_cast<float>(row);
    return {std::round(x), std::round(top)};
}

void Text::draw(render::DrawContext& context, const ui::Rect& rect, float scale, float alpha) const {
    if (text.empty()) return;
    const Color tinted = effectiveColor(alpha);
    if (tinted.a <= 0.0f) return;
    render::TextStyle style;
    style.pixelSize = std::max(1, static_cast<int>(std::lround(fontSize * scale)));
    style.bold = bold;
    style.wrapWidth = wrap ? std::max(1, static_cast<int>(rect.width)) : 0;
    const render::TextImage image = context.backend.text(text, style);
    if (image.texture == render::kNoTexture) return;
    const Vector2 topLeft = context.toWindow(origin(rect, image.size, alignment));
    context.list.addRect(image.texture, {topLeft.x, topLeft.y, image.size.x, image.size.y}, tinted);
}

}  // namespace engine
