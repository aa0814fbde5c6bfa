#include "card-art/corner_index.h"

#include <algorithm>
#include <array>
#include <numbers>
#include <string>

#include "card-art/card_shape.h"
#include "card-art/suit_marks.h"

namespace card_art {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kAltezzaSegno = 26.0;
constexpr double kAltezzaSegnoLungo = 34.0;
constexpr double kStacco = 6.0;

std::string label(const DeckStyle& s, int value) {
    static const std::array<const char*, 3> french{"J", "Q", "K"};
    static const std::array<const char*, 3> italian{"F", "D", "R"};
    static const std::array<const char*, 3> spanish{"10", "11", "12"};
    const auto court = static_cast<std::size_t>(value - 8);
    switch (s.labels) {
        case IndexLabels::Numbers: break;
        case IndexLabels::Letters:
            if (value == 1) return "A";
            if (value >= 8) return french[court];
            break;
        case IndexLabels::ItalianLetters:
            if (value >= 8) return italian[court];
            break;
        case IndexLabels::Spanish:
            if (value >= 8) return spanish[court];
            break;
    }
    return std::to_string(value);
}

Rgb inkOf(const DeckStyle& s, Suit suit) {
    const bool red = suit == Suit::Denari || suit == Suit::Coppe;
    if (s.redSuitsInRed) return red ? s.colours.red : s.colours.ink;
    // The deck's own colour, darkened towards its ink so that it reads on
    // the paper as well as the ink would.
    return s.colours.frame.mix(s.colours.ink, 0.35);
}

void corner(cairo_t* cr, const DeckStyle& s, Suit suit, const std::string& text) {
    const IndexBox box = indexBox();
    roundedRectangle(cr, box.left, box.top, box.width, box.height, 8);
    setColour(cr, s.colours.paper);
    cairo_fill(cr);

    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    // Sized by the digits' own height, not the font's nominal size.
    cairo_set_font_size(cr, 100.0);
    cairo_text_extents_t digit;
    cairo_text_extents(cr, "0", &digit);
    cairo_set_font_size(cr, 100.0 * kAltezzaIndice / digit.height);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    // Narrowed only when it would not fit the box ("10", the French Q and K).
    const double room = box.width - 6.0;
    const double squeeze = std::min(1.0, room / extents.width);
    const double top = box.top + 5.0;
    cairo_save(cr);
    cairo_translate(cr, box.centreX(), top + kAltezzaIndice);
    cairo_scale(cr, squeeze, 1.0);
    cairo_move_to(cr, -extents.width / 2.0 - extents.x_bearing, 0.0);
    setColour(cr, inkOf(s, suit));
    cairo_show_text(cr, text.c_str());
    cairo_new_path(cr);  // show_text leaves the current point behind
    cairo_restore(cr);

    // A long mark (a club, a sword) is thin: it stands taller to weigh as
    // much as a round one.
    const bool lungo = !s.marks.french && (suit == Suit::Bastoni || suit == Suit::Spade);
    const double altezza = lungo ? kAltezzaSegnoLungo : kAltezzaSegno;
    drawSuitMark(cr, s, suit, box.centreX(), top + kAltezzaIndice + kStacco + altezza / 2.0, altezza);
}

}  // namespace

void drawCornerIndices(cairo_t* cr, const DeckStyle& s, Suit suit, int value) {
    const std::string text = label(s, value);
    for (int turn = 0; turn < 2; ++turn) {
        cairo_save(cr);
        if (turn == 1) {
            cairo_translate(cr, cardWidth(), cardHeight());
            cairo_rotate(cr, kPi);
        }
        corner(cr, s, suit, text);
        cairo_restore(cr);
    }
}

}  // namespace card_art
