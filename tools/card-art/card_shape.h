#pragma once

#include <functional>

#include <cairo.h>

#include "card-art/deck_style.h"
#include "engine/image.h"

namespace card_art {

// A card's picture at the size the table gives a card, at the engine's
// pixels per world unit: 200 x 300.
int cardWidth();
int cardHeight();

// Where a face's corner index stands: the value, and the suit's mark under
// it, in the top-left corner and, turned round, in the bottom-right. The
// marks and figures of a face keep clear of these boxes, or are covered by
// them.
struct IndexBox {
    double left;
    double top;
    double width;
    double height;
    double centreX() const { return left + width / 2.0; }
    double right() const { return left + width; }
    double bottom() const { return top + height; }
};
IndexBox indexBox();

// The card's rounded outline as the current path.
void cardShape(cairo_t* cr);
// A card filled with `ground` and drawn over by `inside`, clipped to the
// card's shape, with a fine edge round it; outside the corners stays
// see-through.
engine::Image paintCard(const DeckStyle& s, Rgb ground, const std::function<void(cairo_t*)>& inside);

}  // namespace card_art
