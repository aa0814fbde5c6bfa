/*
 * Holds the look of each deck as plain data: colours, shapes of the suit marks, border, court
 * cards, back and index labels. One function per deck takes a default DeckStyle and sets what it
 * needs, so a field left out keeps its default. styles() builds them all once, in the order of the
 * deck index, and deckStyle() hands out references into that array for the drawing code to branch
 * on.
 */
#include "card-art/deck_style.h"

#include <array>
#include <cassert>

namespace card_art {
namespace {

// Sets no mark shape, court, pose, robe or label, so a changed default in DeckStyle reaches this
// deck. The back's field repeats the frame's colour and its pattern the paper's, which also fills
// the plate behind the medallion's coin.
DeckStyle piacentine() {
    DeckStyle s;
    s.colours.paper = Rgb::hex(0xf6eedb);
    s.colours.ink = Rgb::hex(0x2b1d14);
    s.colours.frame = Rgb::hex(0xa8231f);
    s.colours.frameAccent = Rgb::hex(0x2b1d14);
    s.colours.gold = Rgb::hex(0xe0a820);
    s.colours.red = Rgb::hex(0xb8281f);
    s.colours.steel = Rgb::hex(0x3f6fb5);
    s.colours.wood = Rgb::hex(0x8a5a2b);
    s.colours.leaf = Rgb::hex(0x3d8a3a);
    s.colours.robe = Rgb::hex(0xc0392b);
    s.colours.cloak = Rgb::hex(0x2d5aa0);
    s.colours.skin = Rgb::hex(0xf2c9a0);
    s.colours.hair = Rgb::hex(0x6b4226);
    s.colours.horse = Rgb::hex(0xf4f0e6);
    s.colours.backField = Rgb::hex(0xa8231f);
    s.colours.backPattern = Rgb::hex(0xf6eedb);
    s.border = Border::DoubleRule;
    s.back = Back::Lattice;
    return s;
}

// The robe repeats the steel, the cloak the red, and the back's pattern the gold. Shared colours
// are written out each time, so a change to one has to be made in its twins too if they are to
// stay alike.
DeckStyle napoletane() {
    DeckStyle s;
    s.colours.paper = Rgb::hex(0xfffcf2);
    s.colours.ink = Rgb::hex(0x1b2440);
    s.colours.frame = Rgb::hex(0x1f4e9a);
    s.colours.frameAccent = Rgb::hex(0xe0a820);
    s.colours.gold = Rgb::hex(0xf0b428);
    s.colours.red = Rgb::hex(0xd0302a);
    s.colours.steel = Rgb::hex(0x2a63c4);
    s.colours.wood = Rgb::hex(0x9b6a34);
    s.colours.leaf = Rgb::hex(0x2f9e44);
    s.colours.robe = Rgb::hex(0x2a63c4);
    s.colours.cloak = Rgb::hex(0xd0302a);
    s.colours.skin = Rgb::hex(0xf5cfa8);
    s.colours.hair = Rgb::hex(0xe0a820);
    s.colours.horse = Rgb::hex(0xb5652d);
    s.colours.backField = Rgb::hex(0x1d3f8c);
    s.colours.backPattern = Rgb::hex(0xf0b428);
    s.marks.coin = CoinCentre::Star;
    s.marks.cup = CupShape::Chalice;
    s.marks.leafyClubs = true;
    s.marks.sword = SwordShape::Curved;
    s.border = Border::Thin;
    s.back = Back::Diamonds;
    return s;
}

// On this back `red` also draws the three legs of the medallion and the rim of its hub, so
// changing it changes the back too. Frame, leaf and robe are one green; the back's field is a
// slightly darker one.
DeckStyle siciliane() {
    DeckStyle s;
    s.colours.paper = Rgb::hex(0xfbf1de);
    s.colours.ink = Rgb::hex(0x23301f);
    s.colours.frame = Rgb::hex(0x1e7b3a);
    s.colours.frameAccent = Rgb::hex(0xe8b830);
    s.colours.gold = Rgb::hex(0xf29a1d);
    s.colours.red = Rgb::hex(0xc2185b);
    s.colours.steel = Rgb::hex(0x5a6f86);
    s.colours.wood = Rgb::hex(0x7a4e22);
    s.colours.leaf = Rgb::hex(0x1e7b3a);
    s.colours.robe = Rgb::hex(0x1e7b3a);
    s.colours.cloak = Rgb::hex(0xf29a1d);
    s.colours.skin = Rgb::hex(0xe8b48a);
    s.colours.hair = Rgb::hex(0x2b1d14);
    s.colours.horse = Rgb::hex(0x3a2a20);
    s.colours.backField = Rgb::hex(0x1e6b3a);
    s.colours.backPattern = Rgb::hex(0xe8b830);
    s.marks.coin = CoinCentre::Rings;
    s.marks.cup = CupShape::Handled;
    s.marks.bandedClubs = true;
    s.border = Border::Band;
    s.back = Back::Sunburst;
    return s;
}

DeckStyle francesi() {
    DeckStyle s;
    s.colours.paper = Rgb::hex(0xffffff);
    s.colours.ink = Rgb::hex(0x111111);
    s.colours.frame = Rgb::hex(0x9a9a9a);
    s.colours.frameAccent = Rgb::hex(0x111111);
    s.colours.gold = Rgb::hex(0xe8b830);
    s.colours.red = Rgb::hex(0xd01c1f);
    // Steel, wood and leaf all repeat the ink, so whatever is drawn with any of them comes out in
    // the same black.
    s.colours.steel = Rgb::hex(0x111111);
    s.colours.wood = Rgb::hex(0x111111);
    s.colours.leaf = Rgb::hex(0x111111);
    s.colours.robe = Rgb::hex(0xd01c1f);
    s.colours.cloak = Rgb::hex(0x23408e);
    s.colours.skin = Rgb::hex(0xf6d2b0);
    s.colours.hair = Rgb::hex(0xe8b830);
    s.colours.horse = Rgb::hex(0xffffff);
    s.colours.backField = Rgb::hex(0x7a1530);
    s.colours.backPattern = Rgb::hex(0xf3e6d0);
    s.marks.french = true;
    s.border = Border::FineRule;
    s.court = Court::French;
    s.back = Back::Checks;
    // Letters turns 1 into A and 8, 9 and 10 into J, Q and K; 2 to 7 stay digits.
    s.labels = IndexLabels::Letters;
    // The corner values then take `red` for Denari and Coppe and the ink for the other two suits.
    // Without this they would be mixed from the frame's colour, here a grey.
    s.redSuitsInRed = true;
    return s;
}

// Decks 4 to 11, downloaded on demand: each region's pack in its own way.

// Trieste: the Venetian pattern, its court cards double-headed, red and
// ochre with a corner flourish, a tartan back.
DeckStyle triestine() {
    DeckStyle s;
    s.colours.paper = Rgb::hex(0xfbf3e0);
    s.colours.ink = Rgb::hex(0x2a1a12);
    s.colours.frame = Rgb::hex(0xb3261e);
    s.colours.frameAccent = Rgb::hex(0xd9a21b);
    s.colours.gold = Rgb::hex(0xe6b422);
    s.colours.red = Rgb::hex(0xc0281c);
    s.colours.steel = Rgb::hex(0x2f5d9e);
    s.colours.wood = Rgb::hex(0x7d4f25);
    s.colours.leaf = Rgb::hex(0x3a7d3a);
    s.colours.robe = Rgb::hex(0xc0281c);
    s.colours.cloak = Rgb::hex(0x2f5d9e);
    s.colours.skin = Rgb::hex(0xf1c8a0);
    s.colours.hair = Rgb::hex(0x5a3a1e);
    s.colours.horse = Rgb::hex(0xe9e1cf);
    s.colours.backField = Rgb::hex(0x9e1f19);
    // One colour serves the whole tartan back: the broad bands at 0.35, the thin lines at 0.8,
    // then the rule and the ring of the medallion.
    s.colours.backPattern = Rgb::hex(0xf2d38a);
    s.marks.coin = CoinCentre::Flower;
    s.marks.cup = CupShape::Tulip;
    s.marks.club = ClubShape::Baton;
    s.marks.sword = SwordShape::Curved;
    s.border = Border::Corners;
    s.pose = CourtPose::DoubleHeaded;
    s.back = Back::Tartan;
    return s;
}

// Lombardy (Milan): French suits with the Italian names of the court cards,
// double-headed, deep blue frames, a striped back.
DeckStyle lombarde() {
    DeckStyle s;
    s.colours.paper = Rgb::hex(0xfdfbf5);
    s.colours.ink = Rgb::hex(0x15151f);
    s.colours.frame = Rgb::hex(0x1d3a7a);
    s.colours.frameAccent = Rgb::hex(0xc8a030);
    s.colours.gold = Rgb::hex(0xf0c030);
    s.colours.red = Rgb::hex(0xc8161d);
    s.colours.steel = Rgb::hex(0x15151f);
    s.colours.wood = Rgb::hex(0x15151f);
    s.colours.leaf = Rgb::hex(0x15151f);
    s.colours.robe = Rgb::hex(0x1d3a7a);
    s.colours.cloak = Rgb::hex(0xc8161d);
    s.colours.skin = Rgb::hex(0xf4d0ae);
    s.colours.hair = Rgb::hex(0x3b2a1a);
    s.colours.horse = Rgb::hex(0xffffff);
    s.colours.backField = Rgb::hex(0x1d3a7a);
    s.colours.backPattern = Rgb::hex(0xdfe6f5);
    s.marks.french = true;
    s.border = Border::DoubleRule;
    s.court = Court::French;
    s.pose = CourtPose::DoubleHeaded;
    s.back = Back::Stripes;
    // Unlike Letters, this leaves the ace as 1; 8, 9 and 10 become F, D and R.
    s.labels = IndexLabels::ItalianLetters;
    s.redSuitsInRed = true;
    return s;
}

// Treviso: whole-length figures in striped robes, green and rose, a sun on
// the coins, scimitars, a scaled back.
DeckStyle trevigiane() {
    DeckStyle s;
    s.colours.paper = Rgb::hex(0xf8f4e6);
    s.colours.ink = Rgb::hex(0x1f2a1e);
    // redSuitsInRed is not set here, so the corner values of all suits share one colour: this
    // green mixed by 0.35 towards the ink.
    s.colours.frame = Rgb::hex(0x2e7d4f);
    s.colours.frameAccent = Rgb::hex(0xe7b7c4);
    s.colours.gold = Rgb::hex(0xe9b63a);
    s.colours.red = Rgb::hex(0xc7436b);
    s.colours.steel = Rgb::hex(0x4a6d8c);
    s.colours.wood = Rgb::hex(0x8f6236);
    s.colours.leaf = Rgb::hex(0x2e7d4f);
    s.colours.robe = Rgb::hex(0xc7436b);
    s.colours.cloak = Rgb::hex(0x2e7d4f);
    s.colours.skin = Rgb::hex(0xf3cfae);
    s.colours.hair = Rgb::hex(0x8a5a2b);
    s.colours.horse = Rgb::hex(0x8c6a4a);
    s.colours.backField = Rgb::hex(0x245f3d);
    // The same value as `gold`; it colours the scales, the rule and the ring of the medallion's
    // oval.
    s.colours.backPattern = Rgb::hex(0xe9b63a);
    s.marks.coin = CoinCentre::Sun;
    s.marks.cup = CupShape::Urn;
    s.marks.leafyClubs = true;
    s.marks.sword = SwordShape::Scimitar;
    s.border = Border::Band;
    s.robe = Robe::Stripes;
    s.back = Back::Scales;
    return s;
}

// Romagna: rust and ochre, gnarled clubs, a dotted frame, robes sown with
// dots, a starred back.
DeckStyle romagnole() {
    DeckStyle s;
    s.colours.paper = Rgb::hex(0xf6ecd6);
    s.colours.ink = Rgb::hex(0x33210f);
    s.colours.frame = Rgb::hex(0xa8481c);
    s.colours.frameAccent = Rgb::hex(0xcf9a2e);
    s.colours.gold = Rgb::hex(0xd99a26);
    s.colours.red = Rgb::hex(0xa8341c);
    s.colours.steel = Rgb::hex(0x5d6b73);
    s.colours.wood = Rgb::hex(0x6e4520);
    s.colours.leaf = Rgb::hex(0x5f7a2e);
    s.colours.robe = Rgb::hex(0xa8481c);
    s.colours.cloak = Rgb::hex(0x5f7a2e);
    s.colours.skin = Rgb::hex(0xe9bf94);
    s.colours.hair = Rgb::hex(0x2e1d0f);
    s.colours.horse = Rgb::hex(0xd8c3a0);
    s.colours.backField = Rgb::hex(0x8c3a16);
    // The stars are filled without the thinning that the tartan and the scales get, so this colour
    // shows at its full contrast with the field.
    s.colours.backPattern = Rgb::hex(0xf1d9a4);
    s.marks.coin = CoinCentre::Rose;
    s.marks.cup = CupShape::Handled;
    s.marks.club = ClubShape::Knotty;
    s.border = Border::Dotted;
    s.robe = Robe::Dots;
    s.back = Back::Stars;
    return s;
}

// Bergamo: deep red and yellow with black ink, double-headed courts, banded
// clubs, waves on the back.
DeckStyle bergamasche() {
    DeckStyle s;
    s.colours.paper = Rgb::hex(0xfff8e5);
    s.colours.ink = Rgb::hex(0x111111);
    // Frame and ink are the same black. The corner values are mixed from these two, so they come
    // out in it unchanged.
    s.colours.frame = Rgb::hex(0x111111);
    s.colours.frameAccent = Rgb::hex(0xf2c31b);
    s.colours.gold = Rgb::hex(0xf2c31b);
    s.colours.red = Rgb::hex(0xb0121b);
    s.colours.steel = Rgb::hex(0x3d5a80);
    s.colours.wood = Rgb::hex(0x8a5a2b);
    s.colours.leaf = Rgb::hex(0x2f7a3a);
    s.colours.robe = Rgb::hex(0xb0121b);
    s.colours.cloak = Rgb::hex(0xf2c31b);
    s.colours.skin = Rgb::hex(0xf2c9a0);
    s.colours.hair = Rgb::hex(0x111111);
    s.colours.horse = Rgb::hex(0xfff8e5);
    s.colours.backField = Rgb::hex(0xb0121b);
    s.colours.backPattern = Rgb::hex(0xf2c31b);
    s.marks.coin = CoinCentre::Star;
    s.marks.cup = CupShape::Goblet;
    s.marks.bandedClubs = true;
    s.marks.sword = SwordShape::Curved;
    s.border = Border::Thin;
    s.pose = CourtPose::DoubleHeaded;
    s.back = Back::Waves;
    return s;
}

// Brescia: blue and red, smooth batons, lidded chalices, checked robes,
// rosettes on the back.
DeckStyle bresciane() {
    DeckStyle s;
    s.colours.paper = Rgb::hex(0xfafaf4);
    s.colours.ink = Rgb::hex(0x14203a);
    s.colours.frame = Rgb::hex(0x2456a6);
    s.colours.frameAccent = Rgb::hex(0xd8262e);
    s.colours.gold = Rgb::hex(0xefb92b);
    s.colours.red = Rgb::hex(0xd8262e);
    s.colours.steel = Rgb::hex(0x2456a6);
    s.colours.wood = Rgb::hex(0x9c6b35);
    s.colours.leaf = Rgb::hex(0x2f8f4a);
    s.colours.robe = Rgb::hex(0x2456a6);
    s.colours.cloak = Rgb::hex(0xd8262e);
    s.colours.skin = Rgb::hex(0xf4cda6);
    s.colours.hair = Rgb::hex(0x6b4226);
    s.colours.horse = Rgb::hex(0x3a3a3a);
    s.colours.backField = Rgb::hex(0x1c478c);
    // A lighter red than the deck's own; it colours the rosettes, the rule and the ring of the
    // medallion's round plate.
    s.colours.backPattern = Rgb::hex(0xf06a6f);
    s.marks.coin = CoinCentre::Rings;
    s.marks.cup = CupShape::Chalice;
    s.marks.club = ClubShape::Baton;
    s.border = Border::DoubleRule;
    s.robe = Robe::Checks;
    s.back = Back::Rosettes;
    return s;
}

// Tuscany (Florence): French suits with whole-length figures in pastel
// striped robes, a flourished frame, the red lily of Florence on the back.
DeckStyle toscane() {
    DeckStyle s;
    s.colours.paper = Rgb::hex(0xfffdf7);
    s.colours.ink = Rgb::hex(0x2a1630);
    s.colours.frame = Rgb::hex(0x7b3f8c);
    s.colours.frameAccent = Rgb::hex(0xc9a24a);
    s.colours.gold = Rgb::hex(0xe2bf5a);
    s.colours.red = Rgb::hex(0xcf2a3a);
    s.colours.steel = Rgb::hex(0x2a1630);
    s.colours.wood = Rgb::hex(0x2a1630);
    s.colours.leaf = Rgb::hex(0x2a1630);
    s.colours.robe = Rgb::hex(0x9a6fb0);
    s.colours.cloak = Rgb::hex(0xe59aa8);
    s.colours.skin = Rgb::hex(0xf6d6b8);
    s.colours.hair = Rgb::hex(0xb77b2e);
    s.colours.horse = Rgb::hex(0xffffff);
    // Nearly the paper's own colour, so the edge of the field hardly shows and the red rule is
    // what marks the margin off.
    s.colours.backField = Rgb::hex(0xfbf6ee);
    s.colours.backPattern = Rgb::hex(0xcf2a3a);
    s.marks.french = true;
    s.border = Border::Corners;
    s.court = Court::French;
    s.robe = Robe::Stripes;
    s.back = Back::Lilies;
    // The corner values take the red or the ink, so the purple of the frame does not reach them.
    s.redSuitsInRed = true;
    return s;
}

// Sardinia: the Spanish-suited pattern, the frame broken by the suit's gaps
// (la pinta), court cards numbered 10, 11 and 12, strong yellow, red and
// blue, a back of crosses.
DeckStyle sarde() {
    DeckStyle s;
    s.colours.paper = Rgb::hex(0xfdf9ee);
    s.colours.ink = Rgb::hex(0x1b1b1b);
    s.colours.frame = Rgb::hex(0x1b1b1b);
    s.colours.frameAccent = Rgb::hex(0xd22a22);
    s.colours.gold = Rgb::hex(0xf4c20d);
    s.colours.red = Rgb::hex(0xd22a22);
    s.colours.steel = Rgb::hex(0x2c6fbb);
    s.colours.wood = Rgb::hex(0x8b5a2b);
    s.colours.leaf = Rgb::hex(0x2e8b3e);
    s.colours.robe = Rgb::hex(0x2c6fbb);
    s.colours.cloak = Rgb::hex(0xd22a22);
    s.colours.skin = Rgb::hex(0xf1c597);
    s.colours.hair = Rgb::hex(0x1b1b1b);
    s.colours.horse = Rgb::hex(0xe8d9b5);
    // The same value as the paper: the field vanishes into the margin, and only the rule, the
    // crosses and the medallion can be told from it.
    s.colours.backField = Rgb::hex(0xfdf9ee);
    s.colours.backPattern = Rgb::hex(0xd22a22);
    s.marks.coin = CoinCentre::Plain;
    s.marks.cup = CupShape::Goblet;
    s.marks.club = ClubShape::Knotty;
    s.border = Border::Pinta;
    s.back = Back::Crosses;
    // The values shift by two in print only: 8, 9 and 10 read "10", "11" and "12", while paintFace
    // and figurePanel still go by 8 to 10. No corner of this deck shows an 8 or a 9.
    s.labels = IndexLabels::Spanish;
    return s;
}

// By deck index. A new deck is one more function here, made of the parts
// above; every drawing routine serves it as it is.
const std::array<DeckStyle, 12>& styles() {
    // Built on the first call and kept to the end of the program. The position is the deck's
    // number, so a new deck goes at the end: one put in the middle would renumber those after it.
    // The size 12 stands here and in the return type, and both must grow with the list; a size
    // larger than the list would fill the extra places with default styles.
    static const std::array<DeckStyle, 12> all{piacentine(), napoletane(), siciliane(),   francesi(),
                                               triestine(),  lombarde(),   trevigiane(), romagnole(),
                                               bergamasche(), bresciane(), toscane(),     sarde()};
    return all;
}

}  // namespace

int deckStyles() { return static_cast<int>(styles().size()); }

// `deck` must be 0 to deckStyles() - 1, which is 0 to 11 as the list stands; the assert is the
// only check, and NDEBUG removes it. The reference stays valid for the rest of the run, so
// painting callbacks can capture it.
const DeckStyle& deckStyle(int deck) {
    assert(deck >= 0 && deck < deckStyles());
    return styles()[static_cast<std::size_t>(deck)];
}

}  // namespace card_art
