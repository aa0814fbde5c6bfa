#pragma once

#include <cairo.h>

#include "card-art/deck_style.h"

namespace card_art {

// The value of every face must read at a glance on the table, however small
// the card is drawn: its digits stand this many pixels tall on the picture,
// about a seventh of its height.
inline constexpr double kAltezzaIndice = 44.0;

// The value and, under it, the suit's mark, in the top-left corner and,
// turned round, in the bottom-right, each on a patch of paper that covers
// what lies beneath (a figure's panel, the frame).
void drawCornerIndices(cairo_t* cr, const DeckStyle& s, Suit suit, int value);

}  // namespace card_art
