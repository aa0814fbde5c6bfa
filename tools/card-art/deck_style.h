#pragma once

#include "card-art/canvas.h"

namespace card_art {

enum class Suit { Denari, Bastoni, Coppe, Spade };

// How a deck frames its faces.
enum class Border {
    DoubleRule,  // two thin rules in the frame colour
    Band,        // a broad coloured band with a gilt inner rule
    Thin,        // a single fine rule
};

// The pattern on a deck's back.
enum class Back { Lattice, Diamonds, Sunburst, Checks };

// The Italian decks draw their marks each in its own way.
enum class CoinCentre { Rose, Star, Rings };
enum class CupShape { Goblet, Chalice, Handled };

// Everything that makes one built-in deck look like itself.
struct DeckStyle {
    bool french = false;
    Border border = Border::Thin;
    Back back = Back::Lattice;
    Rgb paper;
    Rgb ink;
    Rgb frame;
    Rgb frameAccent;
    // Suit marks.
    Rgb gold;
    Rgb red;
    Rgb steel;
    Rgb wood;
    Rgb leaf;
    // Figures.
    Rgb robe;
    Rgb cloak;
    Rgb skin;
    Rgb hair;
    Rgb horse;
    // Back.
    Rgb backField;
    Rgb backPattern;
    CoinCentre coin = CoinCentre::Rose;
    CupShape cup = CupShape::Goblet;
    bool leafyClubs = false;
    bool bandedClubs = false;
    bool curvedSwords = false;
};

// The style of built-in deck 0 to 3.
const DeckStyle& deckStyle(int deck);

}  // namespace card_art
