/*
 * Draws a widget's rectangle either as a picture or as a plain shape with an optional border.
 * Image::draw() chooses: a picture with pixels goes to drawPicture(), and then shape, corners and
 * outline play no part. Upright, whole pictures are sent as a single blit; turned or partly filled
 * ones become polygons with texture coordinates. Blits take their source in image pixels, while
 * the polygon paths take fractions of the image, so both draw methods convert between the two.
 */
#include "engine/ui/image.h"

#include "engine/image.h"
#include "engine/render/draw_list.h"
#include "engine/render/shapes.h"

namespace engine::ui {
namespace {

std::vector<Vector2> outline(Image::Shape shape, const Rect& rect, float radius) {
    switch (shape) {
        case Image::Shape::Ellipse:
            return render::shapes::ellipse(rect);
        case Image::Shape::RoundedRectangle:
            return render::shapes::roundedRectangle(rect, radius);
        case Image::Shape::Rectangle:
            break;
    }
    // A plain rectangle is the rounded one with radius 0, so both take the same path.
    return render::shapes::roundedRectangle(rect, 0.0f);
}

render::shapes::Band borderBand(Image::Shape shape, const Rect& rect, float radius, float width) {
    if (shape == Image::Shape::Ellipse) return render::shapes::ellipseBand(rect, width);
    return render::shapes::roundedRectangleBand(rect, shape == Image::Shape::RoundedRectangle ? radius : 0.0f, width);
}

}  // namespace

void Image::drawPicture(render::DrawContext& context, const DrawArea& area) const {
    const render::TextureId texture = context.backend.texture(picture.image);
    // An image without a texture draws nothing; the caller does not fall back to the shape.
    if (texture == render::kNoTexture) return;
    Rect rect = area.rect;
    if (preserveAspect && picture.rect.height > 0.0f && rect.height > 0.0f) {
        const float aspect = picture.rect.width / picture.rect.height;
        // Fits the picture inside and centres it. A 200 by 100 picture has aspect 2: in a 400 by
        // 100 rectangle it becomes 200 wide, moved 100 right; in a 100 by 100 one it becomes 50
        // high, moved by 25.
        if (rect.width / rect.height > aspect) {
            const float width = rect.height * aspect;
            rect = {rect.x + (rect.width - width) / 2.0f, rect.y, width, rect.height};
        } else {
            const float height = rect.width / aspect;
            rect = {rect.x, rect.y + (rect.height - height) / 2.0f, rect.width, height};
        }
    }
    const Color tinted = effectiveColor(area.alpha);
    if (tinted.a <= 0.0f) return;
    if (fill == Fill::Whole && area.rotation == 0.0f) {
        context.list.addBlit(texture, {{picture.rect.x, picture.rect.y, picture.rect.width, picture.rect.height},
                                       context.toWindow(rect), tinted});
        return;
    }
    Rect shown = rect;
    // Only the polygon narrows. Texture coordinates and the turn's centre still come from the full
    // rect, so the picture is cut off rather than squeezed: at 0.25, a 200 wide rectangle shows
    // the picture's left 50.
    if (fill == Fill::Horizontal) shown.width *= fillAmount_;
    const std::vector<Vector2> polygon = fill == Fill::Radial360 ? render::shapes::sector(rect, fillAmount_)
                                                                  : render::shapes::roundedRectangle(shown, 0.0f);
    // The fan's texture coordinates come from the rectangle, mapped onto the
    // picture's part of its image.
    const float w = static_cast<float>(picture.image->width());
    const float h = static_cast<float>(picture.image->height());
    const Rect part{picture.rect.x / w, picture.rect.y / h, picture.rect.width / w, picture.rect.height / h};
    render::shapes::fill(context, polygon, tinted, rect, texture, {rect.center(), area.rotation}, part);
}

void Image::draw(render::DrawContext& context, const DrawArea& area) const {
    if (picture.hasPixels()) {
        if (!area.rect.empty()) drawPicture(context, area);
        return;
    }
    const Rect& rect = area.rect;
    const Color tinted = effectiveColor(area.alpha);
    if (rect.empty()) return;
    const render::shapes::Turn turn{rect.center(), area.rotation};
    // A radial fill is a sector of the rectangle, without the shape's corners or its outline.
    if (fill == Fill::Radial360) {
        render::shapes::fill(context, render::shapes::sector(rect, fillAmount_), tinted, rect, render::kNoTexture, turn);
        return;
    }
    Rect body = rect;
    // The shape is built anew at the narrower width, so a partly filled rounded bar has round
    // corners at both ends. The turn keeps the full rectangle's centre.
    if (fill == Fill::Horizontal) body.width *= fillAmount_;
    if (body.empty()) return;
    // Corner radius and outline width are in reference units and are scaled to pixels here.
    const float radius = cornerRadius * area.scale;
    const float border = outlineWidth * area.scale;
    if (border > 0.0f) {
        Color edge = outlineColor;
        // The border takes the fade groups' alpha but not color or stateTint, so a hover's tint
        // leaves it unchanged.
        edge.a *= area.alpha;
        // Only the band: under a translucent body the border's colour would
        // show through.
        render::shapes::fillBand(context, borderBand(shape, body, radius, border), edge, turn);
        body = body.inset(border);
    }
    // Inner corners shrink by the border to follow the band's inner edge: radius 10 with border 3
    // leaves 7. A border wider than the radius gives square corners.
    render::shapes::fill(context, outline(shape, body, std::max(0.0f, radius - border)), tinted, rect,
                         render::kNoTexture, turn);
}

void RawImage::draw(render::DrawContext& context, const DrawArea& area) const {
    if (!texture || texture->empty() || area.rect.empty()) return;
    const render::TextureId id = context.backend.texture(texture);
    const Color tinted = effectiveColor(area.alpha);
    if (id == render::kNoTexture || tinted.a <= 0.0f) return;
    const auto w = static_cast<float>(texture->width());
    const auto h = static_cast<float>(texture->height());
    if (area.rotation == 0.0f) {
        // uvRect is in fractions of the texture, so a width of 0.5 on a 256 pixel texture is 128
        // source pixels.
        context.list.addBlit(id, {{uvRect.x * w, uvRect.y * h, uvRect.width * w, uvRect.height * h},
                                  context.toWindow(area.rect), tinted});
        return;
    }
    const render::shapes::Turn turn{area.rect.center(), area.rotation};
    // The corners go around the rectangle in order, starting at uvRect's origin, and stay
    // fractions.
    const Vector2 uvs[4] = {{uvRect.x, uvRect.y},
                            {uvRect.x + uvRect.width, uvRect.y},
                            {uvRect.x + uvRect.width, uvRect.y + uvRect.height},
                            {uvRect.x, uvRect.y + uvRect.height}};
    render::shapes::fillTurnedRect(context, area.rect, turn, id, tinted, uvs);
}

}  // namespace engine::ui
