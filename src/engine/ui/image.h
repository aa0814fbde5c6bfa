#pragma once

#include <algorithm>
#include <memory>

#include "engine/picture.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

// A coloured shape or picture in a rectangle. With a picture that has
// pixels it draws the picture, tinted by its colour (white keeps it as it
// is), stretched over the rectangle or, with preserveAspect, as large as
// fits inside it; without one it draws its shape. A fill shows only a share of
// it: the turn clocks sweep a disc round like a clock hand (Radial360,
// starting at the top and running clockwise as the share shrinks), a bar
// grows from the left (Horizontal). The share is clamped to 0..1.
class Image : public Graphic {
public:
    enum class Shape { Rectangle, RoundedRectangle, Ellipse };
    enum class Fill { Whole, Radial360, Horizontal };

    Picture picture;
    bool preserveAspect = false;
    Shape shape = Shape::Rectangle;
    // Reference units, for rounded rectangles.
    float cornerRadius = 12.0f;
    Fill fill = Fill::Whole;
    // A border of this many reference units in `outlineColor`, drawn inside
    // the rectangle; 0 draws none.
    float outlineWidth = 0.0f;
    Color outlineColor{0.0f, 0.0f, 0.0f, 1.0f};

    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float amount) { fillAmount_ = std::clamp(amount, 0.0f, 1.0f); }

    void draw(render::DrawContext& context, const DrawArea& area) const override;

private:
    void drawPicture(render::DrawContext& context, const DrawArea& area) const;
    float fillAmount_ = 1.0f;
};

// An image's pixels shown as they are (a downloaded picture, a frame of a
// video): the part `uvRect` of the image (fractions of its width and
// height, from its top-left corner) stretched over the rectangle, tinted by
// its colour. Nothing shows without an image.
class RawImage : public Graphic {
public:
    std::shared_ptr<const engine::Image> texture;
    Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};

    void draw(render::DrawContext& context, const DrawArea& area) const override;
};

}  // namespace engine::ui
