#include "card-art/borders.h"

#include <array>
#include <numbers>
#include <tuple>
#include <utility>

#include "card-art/card_shape.h"

namespace card_art {
namespace {

constexpr double kPi = std::numbers::pi;

// A small ornament at the middle of each side, at `inset` from the edge.
template <class Draw>
void midSideOrnaments(double inset, Draw draw) {
    const double w = cardWidth();
    const double h = cardHeight();
    for (const auto& [x, y] : std::array<std::pair<double, double>, 4>{
             {{w / 2, inset}, {w / 2, h - inset}, {inset, h / 2}, {w - inset, h / 2}}}) {
        draw(x, y);
    }
}

// The Spanish way of telling the suit by the frame: a rule round the face,
// broken at the top and the bottom by as many gaps as the suit asks.
void pinta(cairo_t* cr, const DeckStyle& s, Suit suit) {
    const double w = cardWidth();
    const double h = cardHeight();
    const int gaps = suit == Suit::Denari ? 0 : suit == Suit::Coppe ? 1 : suit == Suit::Spade ? 2 : 3;
    roundedRectangle(cr, 7, 7, w - 14, h - 14, 7);
    setColour(cr, s.colours.frame);
    cairo_set_line_width(cr, 2.4);
    cairo_stroke(cr);
    // Each gap is paper laid over the rule, centred along the long middle of
    // the top and bottom edges.
    constexpr double kGap = 9.0;
    constexpr double kStep = 16.0;
    for (int i = 0; i < gaps; ++i) {
        const double x = w / 2 + (i - (gaps - 1) / 2.0) * kStep - kGap / 2;
        for (const double y : {3.0, h - 11.0}) cairo_rectangle(cr, x, y, kGap, 8);
    }
    setColour(cr, s.colours.paper);
    cairo_fill(cr);
}

// A fine rule and, in each corner, a small fleur pointing inwards.
void corners(cairo_t* cr, const DeckStyle& s) {
    const double w = cardWidth();
    const double h = cardHeight();
    roundedRectangle(cr, 6, 6, w - 12, h - 12, 7);
    setColour(cr, s.colours.frame);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    for (const auto& [x, y, turn] : std::array<std::tuple<double, double, double>, 4>{
             {{14, 14, 0.25}, {w - 14, 14, 0.75}, {w - 14, h - 14, 1.25}, {14, h - 14, 1.75}}}) {
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, turn * kPi);
        for (const double side : {-1.0, 1.0}) {
            cairo_move_to(cr, 0, 0);
            cairo_curve_to(cr, side * 5, 2, side * 6, 8, side * 2, 11);
        }
        cairo_move_to(cr, 0, -2);
        cairo_line_to(cr, 0, 13);
        setColour(cr, s.colours.frameAccent);
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
}

// A rule, and just inside it a row of dots all round.
void dotted(cairo_t* cr, const DeckStyle& s) {
    const double w = cardWidth();
    const double h = cardHeight();
    roundedRectangle(cr, 5, 5, w - 10, h - 10, 8);
    setColour(cr, s.colours.frame);
    cairo_set_line_width(cr, 2.0);
    cairo_stroke(cr);
    constexpr double kStep = 9.0;
    for (double x = 14; x <= w - 14; x += kStep) {
        for (const double y : {10.5, h - 10.5}) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, x, y, 1.6, 0, 2 * kPi);
        }
    }
    for (double y = 14 + kStep; y <= h - 14 - kStep; y += kStep) {
        for (const double x : {10.5, w - 10.5}) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, x, y, 1.6, 0, 2 * kPi);
        }
    }
    setColour(cr, s.colours.frameAccent);
    cairo_fill(cr);
}

}  // namespace

double borderInset(const DeckStyle& s) {
    switch (s.border) {
        case Border::DoubleRule: return 12.0;
        case Border::Band: return 16.0;
        case Border::Thin: return 9.0;
        case Border::FineRule: return 8.0;
        case Border::Pinta: return 10.0;
        case Border::Corners: return 9.0;
        case Border::Dotted: return 13.0;
    }
    return 8.0;
}

void drawBorder(cairo_t* cr, const DeckStyle& s, Suit suit) {
    const double w = cardWidth();
    const double h = cardHeight();
    switch (s.border) {
        case Border::DoubleRule:
            roundedRectangle(cr, 6, 6, w - 12, h - 12, 8);
            setColour(cr, s.colours.frame);
            cairo_set_line_width(cr, 2.6);
            cairo_stroke(cr);
            roundedRectangle(cr, 10.5, 10.5, w - 21, h - 21, 6);
            setColour(cr, s.colours.frameAccent);
            cairo_set_line_width(cr, 1.0);
            cairo_stroke(cr);
            break;
        case Border::Band:
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            roundedRectangle(cr, 4, 4, w - 8, h - 8, 9);
            roundedRectangle(cr, 13, 13, w - 26, h - 26, 5);
            setColour(cr, s.colours.frame);
            cairo_fill(cr);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
            roundedRectangle(cr, 14.5, 14.5, w - 29, h - 29, 4);
            setColour(cr, s.colours.frameAccent);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
            // Gilt studs in the band's middle, one per side.
            midSideOrnaments(8.5, [&](double x, double y) {
                cairo_arc(cr, x, y, 2.6, 0, 2 * kPi);
                setColour(cr, s.colours.frameAccent);
                cairo_fill(cr);
            });
            break;
        case Border::Thin:
            roundedRectangle(cr, 6, 6, w - 12, h - 12, 7);
            setColour(cr, s.colours.frame);
            cairo_set_line_width(cr, 2.0);
            cairo_stroke(cr);
            // Small gilt lozenges at the middle of each side.
            midSideOrnaments(6, [&](double x, double y) {
                lozenge(cr, x, y, 4, 4);
                fillAndStroke(cr, s.colours.frameAccent, s.colours.frame, 1.0);
            });
            break;
        case Border::FineRule:
            roundedRectangle(cr, 6, 6, w - 12, h - 12, 7);
            setColour(cr, s.colours.frame);
            cairo_set_line_width(cr, 1.0);
            cairo_stroke(cr);
            break;
        case Border::Pinta: pinta(cr, s, suit); break;
        case Border::Corners: corners(cr, s); break;
        case Border::Dotted: dotted(cr, s); break;
    }
}

}  // namespace card_art
