#include "card-art/deck_style.h"

#include <array>
#include <cassert>

namespace card_art {
namespace {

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
    s.marks.curvedSwords = true;
    s.border = Border::Thin;
    s.back = Back::Diamonds;
    return s;
}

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
    s.labels = IndexLabels::Letters;
    s.redSuitsInRed = true;
    return s;
}

// By deck index. A new deck is one more function here, made of the parts
// above; every drawing routine serves it as it is.
const std::array<DeckStyle, 4>& styles() {
    static const std::array<DeckStyle, 4> all{piacentine(), napoletane(), siciliane(), francesi()};
    return all;
}

}  // namespace

int deckStyles() { return static_cast<int>(styles().size()); }

const DeckStyle& deckStyle(int deck) {
    assert(deck >= 0 && deck < deckStyles());
    return styles()[static_cast<std::size_t>(deck)];
}

}  // namespace card_art
