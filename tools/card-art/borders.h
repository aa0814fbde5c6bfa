#pragma once

#include <cairo.h>

#include "card-art/deck_style.h"

namespace card_art {

// Draws a face's frame in the deck's way, just inside the card's edge; a
// broken frame (Border::Pinta) tells the face's suit by its gaps.
void drawBorder(cairo_t* cr, const DeckStyle& s, Suit suit);

// How far in from the card's edge the frame ends: what a figure's panel
// keeps clear of.
double borderInset(const DeckStyle& s);

}  // namespace card_art
