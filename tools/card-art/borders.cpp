#include "card-art/borders.h"

#include <array>
#include <numbers>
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

}  // namespace

double borderInset(const DeckStyle& s) {
    switch (s.border) {
        case Border::DoubleRule: return 12.0;
        case Border::Band: return 16.0;
        case Border::Thin: return 9.0;
        case Border::FineRule: return 8.0;
    }
    return 8.0;
}

void drawBorder(cairo_t* cr, const DeckStyle& s) {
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
    }
}

}  // namespace card_art
