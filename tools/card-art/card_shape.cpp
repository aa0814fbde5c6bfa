#include "card-art/card_shape.h"

#include <cmath>

#include "engine/picture.h"
#include "table/card_size.h"

namespace card_art {
namespace {

constexpr double kCorner = 12.0;

}  // namespace

int cardWidth() { return static_cast<int>(std::lround(scopa::kLarghezzaCarta * engine::Picture::kPixelsPerUnit)); }

int cardHeight() { return static_cast<int>(std::lround(scopa::kAltezzaCarta * engine::Picture::kPixelsPerUnit)); }

IndexBox indexBox() {
    // A little over a quarter of the width and under a third of the height:
    // room for a value 44 pixels tall, "10" included, and its mark under it.
    const double x = cardWidth() / 200.0;
    const double y = cardHeight() / 300.0;
    return {7.0 * x, 7.0 * y, 58.0 * x, 92.0 * y};
}

void cardShape(cairo_t* cr) { roundedRectangle(cr, 0.5, 0.5, cardWidth() - 1.0, cardHeight() - 1.0, kCorner); }

engine::Image paintCard(const DeckStyle& s, Rgb ground, const std::function<void(cairo_t*)>& inside) {
    Canvas canvas(cardWidth(), cardHeight());
    cairo_t* cr = canvas.cr();
    cardShape(cr);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    setColour(cr, ground);
    cairo_fill(cr);
    inside(cr);
    cairo_restore(cr);
    cardShape(cr);
    setColour(cr, s.colours.ink, 0.6);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    return canvas.image();
}

}  // namespace card_art
