#include "engine/ui/image.h"

#include "engine/render/shapes.h"

namespace engine::ui {
namespace {

Rect inset(const Rect& rect, float by) {
    return {rect.x + by, rect.y + by, std::max(0.0f, rect.width - 2.0f * by), std::max(0.0f, rect.height - 2.0f * by)};
}

std::vector<Vector2> outline(Image::Shape shape, const Rect& rect, float radius) {
    switch (shape) {
        case Image::Shape::Ellipse:
            return render::shapes::ellipse(rect);
        case Image::Shape::RoundedRectangle:
            return render::shapes::roundedRectangle(rect, radius);
        case Image::Shape::Rectangle:
            break;
    }
    return render::shapes::roundedRectangle(rect, 0.0f);
}

}  // namespace

void Image::draw(render::DrawContext& context, const Rect& rect, float scale, float alpha) const {
    const Color tinted = effectiveColor(alpha);
    if (rect.empty()) return;
    if (fill == Fill::Radial360) {
        render::shapes::fill(context, render::shapes::sector(rect, fillAmount_), tinted, rect);
        return;
    }
    Rect body = rect;
    if (fill == Fill::Horizontal) body.width *= fillAmount_;
    if (body.empty()) return;
    const float radius = cornerRadius * scale;
    const float border = outlineWidth * scale;
    if (border > 0.0f) {
        Color edge = outlineColor;
        edge.a *= alpha;
        render::shapes::fill(context, outline(shape, body, radius), edge, body);
        body = inset(body, border);
    }
    render::shapes::fill(context, outline(shape, body, std::max(0.0f, radius - border)), tinted, rect);
}

}  // namespace engine::ui
