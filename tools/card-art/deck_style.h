#pragma once

#include "card-art/canvas.h"

namespace card_art {

enum class Suit { Denari, Bastoni, Coppe, Spade };

// The inks a deck prints with.
struct Palette {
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
};

// The Italian decks draw their marks each in its own way.
enum class CoinCentre { Rose, Star, Rings };
enum class CupShape { Goblet, Chalice, Handled };

// How a deck draws its four suit marks: the Italian coins, clubs, cups and
// swords, each with its variant, or the French diamonds, clubs, hearts and
// spades in their place.
struct SuitMarks {
    bool french = false;
    CoinCentre coin = CoinCentre::Rose;
    CupShape cup = CupShape::Goblet;
    bool leafyClubs = false;
    bool bandedClubs = false;
    bool curvedSwords = false;
};

// How a deck frames its faces.
enum class Border {
    DoubleRule,  // two thin rules in the frame colour
    Band,        // a broad coloured band with a gilt inner rule
    Thin,        // a single fine rule
    FineRule,    // a single hairline, as French packs have
};

// Who the court cards (8, 9, 10) are: the Italian page, knight on his horse
// and king, or the French jack, queen and king.
enum class Court { Italian, French };

// The pattern on a deck's back.
enum class Back { Lattice, Diamonds, Sunburst, Checks };

// How the corner indices read: the values 1 to 10, or the French A, 2 to 7,
// J, Q, K.
enum class IndexLabels { Numbers, Letters };

// Everything that makes one deck look like itself. The drawing code is the
// same for every deck: a deck is these parts plugged into it.
struct DeckStyle {
    Palette colours;
    SuitMarks marks;
    Border border = Border::Thin;
    Court court = Court::Italian;
    Back back = Back::Lattice;
    IndexLabels labels = IndexLabels::Numbers;
    // French packs print hearts and diamonds, and their indices, in red.
    bool redSuitsInRed = false;
};

// How many decks have a style here: the built-in ones, 0 to 3.
int deckStyles();
// The style of deck 0 to deckStyles() - 1.
const DeckStyle& deckStyle(int deck);

}  // namespace card_art
