#pragma once

#include "card-art/deck_style.h"

namespace card_art {

// Draws a suit's mark centred on (x, y), `height` pixels tall, turned by
// `angle` radians. Italian decks draw coins, clubs, cups and swords; the
// French deck draws diamonds, clubs, hearts and spades for the same suits.
void drawSuitMark(cairo_t* cr, const DeckStyle& style, Suit suit, double x, double y, double height,
                  double angle = 0.0);

// How wide a mark of height 1 is, for laying marks out side by side.
double suitMarkAspect(const DeckStyle& style, Suit suit);

}  // namespace card_art
