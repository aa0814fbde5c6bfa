#include "card-art/pip_layouts.h"

#include <numbers>

#include "card-art/card_shape.h"

namespace card_art {
namespace {

constexpr double kPi = std::numbers::pi;

// Laid out for a 200 x 300 card with its indices in boxes 58 wide and 92
// high at the top-left and bottom-right corners: the top band is free right
// of x = 65, the bottom band left of x = 135, the middle band (y 99 to 201)
// across.
std::vector<Pip> round(int value, bool french) {
    switch (value) {
        case 1: return {{100, 150, french ? 96.0 : 112.0}};
        case 2: return {{100, 84, 66}, {100, 216, 66}};
        case 3: return {{100, 60, 56}, {100, 150, 56}, {100, 240, 56}};
        case 4: return {{100, 60, 54}, {54, 150, 54}, {146, 150, 54}, {100, 240, 54}};
        case 5: return {{100, 58, 48}, {50, 150, 48}, {100, 150, 48}, {150, 150, 48}, {100, 242, 48}};
        case 6: return {{100, 56, 46}, {56, 124, 46}, {144, 124, 46}, {56, 176, 46}, {144, 176, 46}, {100, 244, 46}};
        default:
            return {{100, 52, 42}, {56, 121, 42}, {144, 121, 42}, {100, 150, 42},
                    {56, 179, 42}, {144, 179, 42}, {100, 248, 42}};
    }
}

std::vector<Pip> upright(int value) {
    constexpr double kLong = 76;
    switch (value) {
        case 1: return {{100, 150, 224}};
        case 2: return {{100, 150, 176, -0.36}, {100, 150, 176, 0.36}};
        case 3: return {{100, 150, 176, -0.42}, {100, 150, 176, 0.0}, {100, 150, 176, 0.42}};
        case 4: return {{82, 92, kLong}, {118, 92, kLong}, {82, 208, kLong}, {118, 208, kLong}};
        case 5: return {{82, 62, kLong}, {118, 62, kLong}, {100, 150, kLong}, {82, 238, kLong}, {118, 238, kLong}};
        case 6:
            return {{82, 62, kLong}, {118, 62, kLong}, {82, 150, kLong}, {118, 150, kLong}, {82, 238, kLong},
                    {118, 238, kLong}};
        default:
            return {{82, 62, kLong},   {118, 62, kLong},  {58, 150, kLong}, {100, 150, kLong},
                    {142, 150, kLong}, {82, 238, kLong}, {118, 238, kLong}};
    }
}

}  // namespace

std::vector<Pip> pipLayout(const DeckStyle& s, Suit suit, int value) {
    const bool longMarks = !s.marks.french && (suit == Suit::Spade || suit == Suit::Bastoni);
    std::vector<Pip> pips = longMarks ? upright(value) : round(value, s.marks.french);
    // French pips below the middle stand upside down, as on any pack.
    for (Pip& pip : pips) {
        if (s.marks.french && pip.y > 150.0) pip.angle = kPi;
        pip.x *= cardWidth() / 200.0;
        pip.y *= cardHeight() / 300.0;
        pip.height *= cardHeight() / 300.0;
    }
    return pips;
}

}  // namespace card_art
