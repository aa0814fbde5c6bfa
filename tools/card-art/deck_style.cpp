/*
 * Holds the look of the four built-in decks as plain data. One function per deck fills in a style,
 * and deckStyle builds the table of them once and hands out references. What a function does not
 * set keeps the default from the struct, so a new field needs a default that suits the decks which
 * leave it alone.
 */
#include "card-art/deck_style.h"

#include <array>
#include <cassert>

namespace card_art {
namespace {

// Leaves the mark shapes at their defaults: the rose coin, the goblet, and swords and clubs with
// none of the three flags set.
DeckStyle piacentine() {
    DeckStyle s;
    s.border = Border::DoubleRule;
    s.back = Back::Lattice;
    s.paper = Rgb::hex(0xf6eedb);
    s.ink = Rgb::hex(0x2b1d14);
    s.frame = Rgb::hex(0xa8231f);
    s.frameAccent = Rgb::hex(0x2b1d14);
    s.gold = Rgb::hex(0xe0a820);
    s.red = Rgb::hex(0xb8281f);
    s.steel = Rgb::hex(0x3f6fb5);
    s.wood = Rgb::hex(0x8a5a2b);
    s.leaf = Rgb::hex(0x3d8a3a);
    s.robe = Rgb::hex(0xc0392b);
    s.cloak = Rgb::hex(0x2d5aa0);
    s.skin = Rgb::hex(0xf2c9a0);
    s.hair = Rgb::hex(0x6b4226);
    s.horse = Rgb::hex(0xf4f0e6);
    // The back reuses two colours of the face, the frame's red and the paper's cream; changing one
    // of those means changing it here as well.
    s.backField = Rgb::hex(0xa8231f);
    s.backPattern = Rgb::hex(0xf6eedb);
    return s;
}

DeckStyle napoletane() {
    DeckStyle s;
    s.border = Border::Thin;
    s.back = Back::Diamonds;
    s.paper = Rgb::hex(0xfffcf2);
    s.ink = Rgb::hex(0x1b2440);
    s.frame = Rgb::hex(0x1f4e9a);
    s.frameAccent = Rgb::hex(0xe0a820);
    s.gold = Rgb::hex(0xf0b428);
    s.red = Rgb::hex(0xd0302a);
    s.steel = Rgb::hex(0x2a63c4);
    s.wood = Rgb::hex(0x9b6a34);
    s.leaf = Rgb::hex(0x2f9e44);
    s.robe = Rgb::hex(0x2a63c4);
    s.cloak = Rgb::hex(0xd0302a);
    s.skin = Rgb::hex(0xf5cfa8);
    s.hair = Rgb::hex(0xe0a820);
    s.horse = Rgb::hex(0xb5652d);
    s.backField = Rgb::hex(0x1d3f8c);
    s.backPattern = Rgb::hex(0xf0b428);
    s.coin = CoinCentre::Star;
    s.cup = CupShape::Chalice;
    // Set for this deck only, as are the curved swords.
    s.leafyClubs = true;
    s.curvedSwords = true;
    return s;
}

DeckStyle siciliane() {
    DeckStyle s;
    s.border = Border::Band;
    s.back = Back::Sunburst;
    s.paper = Rgb::hex(0xfbf1de);
    s.ink = Rgb::hex(0x23301f);
    s.frame = Rgb::hex(0x1e7b3a);
    s.frameAccent = Rgb::hex(0xe8b830);
    s.gold = Rgb::hex(0xf29a1d);
    s.red = Rgb::hex(0xc2185b);
    s.steel = Rgb::hex(0x5a6f86);
    s.wood = Rgb::hex(0x7a4e22);
    s.leaf = Rgb::hex(0x1e7b3a);
    s.robe = Rgb::hex(0x1e7b3a);
    s.cloak = Rgb::hex(0xf29a1d);
    s.skin = Rgb::hex(0xe8b48a);
    s.hair = Rgb::hex(0x2b1d14);
    s.horse = Rgb::hex(0x3a2a20);
    s.backField = Rgb::hex(0x1e6b3a);
    s.backPattern = Rgb::hex(0xe8b830);
    s.coin = CoinCentre::Rings;
    s.cup = CupShape::Handled;
    // Only this deck sets banded clubs.
    s.bandedClubs = true;
    return s;
}

DeckStyle francesi() {
    DeckStyle s;
    // More than a colour choice: it gives letters in the corners, round layouts for the four
    // suits, upside-down lower pips, and a lady in place of the horseman.
    s.french = true;
    s.border = Border::Thin;
    s.back = Back::Checks;
    s.paper = Rgb::hex(0xffffff);
    s.ink = Rgb::hex(0x111111);
    s.frame = Rgb::hex(0x9a9a9a);
    s.frameAccent = Rgb::hex(0x111111);
    s.gold = Rgb::hex(0xe8b830);
    s.red = Rgb::hex(0xd01c1f);
    s.steel = Rgb::hex(0x111111);
    s.wood = Rgb::hex(0x111111);
    s.leaf = Rgb::hex(0x111111);
    s.robe = Rgb::hex(0xd01c1f);
    s.cloak = Rgb::hex(0x23408e);
    s.skin = Rgb::hex(0xf6d2b0);
    s.hair = Rgb::hex(0xe8b830);
    s.horse = Rgb::hex(0xffffff);
    s.backField = Rgb::hex(0x7a1530);
    s.backPattern = Rgb::hex(0xf3e6d0);
    return s;
}

}  // namespace

const DeckStyle& deckStyle(int deck) {
    // The order here is the deck number. The table is built on the first call and lives until the
    // program ends, so callers may keep the reference.
    static const std::array<DeckStyle, 4> styles{piacentine(), napoletane(), siciliane(), francesi()};
    assert(deck >= 0 && deck < 4);
    return styles[static_cast<std::size_t>(deck)];
}

}  // namespace card_art
