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
enum class CoinCentre {
    Rose,
    Star,
    Rings,
    Sun,     // a face of the sun in a ring of rays
    Flower,  // four round petals round a boss
    Plain,   // a ring and a dot, as the Spanish-suited packs keep it
};
enum class CupShape {
    Goblet,
    Chalice,
    Handled,
    Tulip,  // a bowl opening into a scalloped rim
    Urn,    // a tall, round-bellied vessel with a lid
};
enum class ClubShape {
    Cudgel,  // a cudgel with the knots of cut branches
    Baton,   // a smooth staff with a knob at each end
    Knotty,  // a gnarled club with a heavy head, as in the Spanish-suited packs
};
enum class SwordShape {
    Straight,
    Curved,    // a slight bend, the Neapolitan way
    Scimitar,  // a broad, strongly bent blade
};

// How a deck draws its four suit marks: the Italian coins, clubs, cups and
// swords, each with its variant, or the French diamonds, clubs, hearts and
// spades in their place.
struct SuitMarks {
    bool french = false;
    CoinCentre coin = CoinCentre::Rose;
    CupShape cup = CupShape::Goblet;
    ClubShape club = ClubShape::Cudgel;
    SwordShape sword = SwordShape::Straight;
    bool leafyClubs = false;
    bool bandedClubs = false;
};

// How a deck frames its faces.
enum class Border {
    DoubleRule,  // two thin rules in the frame colour
    Band,        // a broad coloured band with a gilt inner rule
    Thin,        // a single fine rule
    FineRule,    // a single hairline, as French packs have
    Pinta,       // a rule broken by gaps that tell the suit: none for coins,
                 // one for cups, two for swords, three for clubs
    Corners,     // a fine rule with a flourish in each corner
    Dotted,      // a rule with a row of dots inside it
};

// Who the court cards (8, 9, 10) are: the Italian page, knight on his horse
// and king, or the French jack, queen and king.
enum class Court { Italian, French };

// How the court cards stand: whole from head to foot, or the upper half
// twice, the second turned round, so that they read either way up.
enum class CourtPose { Standing, DoubleHeaded };

// The cloth of the court cards' robes.
enum class Robe { Plain, Stripes, Dots, Checks };

// The pattern on a deck's back.
enum class Back { Lattice, Diamonds, Sunburst, Checks, Tartan, Stripes, Scales, Stars, Waves, Rosettes, Lilies, Crosses };

// How the corner indices read: the values 1 to 10; the French A, 2 to 7,
// J, Q, K; 1 to 7 and the Italian F, D, R (fante, donna, re) for a
// French-suited pack of Italy; or 1 to 7 and 10, 11, 12, the Spanish way.
enum class IndexLabels { Numbers, Letters, ItalianLetters, Spanish };

// Everything that makes one deck look like itself. The drawing code is the
// same for every deck: a deck is these parts plugged into it.
struct DeckStyle {
    Palette colours;
    SuitMarks marks;
    Border border = Border::Thin;
    Court court = Court::Italian;
    CourtPose pose = CourtPose::Standing;
    Robe robe = Robe::Plain;
    Back back = Back::Lattice;
    IndexLabels labels = IndexLabels::Numbers;
    // French packs print hearts and diamonds, and their indices, in red.
    bool redSuitsInRed = false;
};

// How many decks have a style here: all twelve, the built-in 0 to 3 and
// the downloadable 4 to 11.
int deckStyles();
// The style of deck 0 to deckStyles() - 1.
const DeckStyle& deckStyle(int deck);

}  // namespace card_art
