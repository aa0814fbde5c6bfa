#pragma once

#include <vector>

#include "card-art/deck_style.h"

namespace card_art {

// One suit mark on a face: its centre and height in card pixels, and its
// turn in radians.
struct Pip {
    double x;
    double y;
    double height;
    double angle = 0.0;
};

// Where the marks of a value from 1 to 7 lie, clear of the corner indices:
// round marks (coins, cups, every French suit) in the patterns packs use;
// the long Italian clubs and swords upright, crossed or in a sheaf up to 3,
// and from 4 on in rows of two (three in the middle of the 7) so that they
// can be counted.
std::vector<Pip> pipLayout(const DeckStyle& s, Suit suit, int value);

}  // namespace card_art
