#pragma once

#include "engine/image.h"

namespace card_art {

// A card's picture at the size the table scene gives a card, at 100 pixels
// per world unit.
int cardWidth();
int cardHeight();

// The face of built-in deck `deck` (0 to 3) for file index 0 to 39.
engine::Image paintFace(int deck, int fileIndex);
engine::Image paintBack(int deck);

}  // namespace card_art
