#pragma once

#include "card-art/deck_style.h"

namespace card_art {

// The three court cards: 8, 9 and 10 of every suit. Italian decks show the
// page, the knight on his horse and the king; the French deck has the
// queen in the knight's place.
enum class Figure { Fante, Cavallo, Re };

// Draws the figure standing in the box (x, y, width, height), holding its
// suit's mark.
void drawFigure(cairo_t* cr, const DeckStyle& style, Figure figure, Suit suit, double x, double y, double width,
                double height);

}  // namespace card_art
