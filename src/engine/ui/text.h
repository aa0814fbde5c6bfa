#pragma once

#include <string>

#include "engine/ui/graphic.h"

namespace engine {

enum class TextAlign { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

// Text in its object's rectangle, UTF-8, in the DejaVu fonts. It takes no
// presses unless a scene sets raycastTarget. Texts wider than their
// rectangle overflow it unless `wrap` breaks them at words.
class Text : public ui::Graphic {
public:
    Text() { raycastTarget = false; }

    std::string text;
    // Reference units: the height of a line on a screen of the canvas's
    // reference resolution.
    float fontSize = 28.0f;
    bool bold = false;
    TextAlign alignment = TextAlign::Center;
    bool wrap = false;

    void draw(render::DrawContext& context, const ui::DrawArea& area) const override;

    // The font's size in pixels at `scale` pixels per reference unit, as
    // drawn (and as a caret measures it).
    int pixelSize(float scale) const;

    // The top-left corner, in screen pixels, at which text of `size` pixels
    // sits in `rect` under `alignment`.
    static Vector2 origin(const ui::Rect& rect, Vector2 size, TextAlign alignment);
};

}  // namespace engine
