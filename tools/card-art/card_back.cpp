#include "card-art/card_back.h"

#include <cmath>
#include <numbers>

#include "card-art/card_shape.h"
#include "card-art/suit_marks.h"

namespace card_art {
namespace {

constexpr double kPi = std::numbers::pi;

void backPattern(cairo_t* cr, const DeckStyle& s) {
    const double w = cardWidth();
    const double h = cardHeight();
    cairo_save(cr);
    roundedRectangle(cr, 12, 12, w - 24, h - 24, 6);
    cairo_clip(cr);
    switch (s.back) {
        case Back::Lattice:
            for (double d = -h; d < w + h; d += 15.0) {
                cairo_move_to(cr, d, 0);
                cairo_line_to(cr, d + h, h);
                cairo_move_to(cr, d, 0);
                cairo_line_to(cr, d - h, h);
            }
            setColour(cr, s.colours.backPattern, 0.75);
            cairo_set_line_width(cr, 1.6);
            cairo_stroke(cr);
            break;
        case Back::Diamonds:
            for (double y = 12; y < h; y += 18.0) {
                for (double x = 12 + (static_cast<int>(y / 18.0) % 2) * 9.0; x < w; x += 18.0) {
                    lozenge(cr, x, y, 4, 5);
                }
            }
            setColour(cr, s.colours.backPattern);
            cairo_fill(cr);
            break;
        case Back::Sunburst:
            for (int i = 0; i < 36; i += 2) {
                cairo_move_to(cr, w / 2, h / 2);
                cairo_arc(cr, w / 2, h / 2, h, i * kPi / 18, (i + 1) * kPi / 18);
                cairo_close_path(cr);
            }
            setColour(cr, s.colours.backField.mix(s.colours.backPattern, 0.3));
            cairo_fill(cr);
            break;
        case Back::Checks:
            for (double y = 12; y < h; y += 7.0) {
                for (double x = 12 + (static_cast<int>((y - 12) / 7.0) % 2) * 7.0; x < w; x += 14.0) {
                    cairo_rectangle(cr, x, y, 7, 7);
                }
            }
            setColour(cr, s.colours.backField.mix(s.colours.backPattern, 0.18));
            cairo_fill(cr);
            break;
    }
    cairo_restore(cr);
}

void backMedallion(cairo_t* cr, const DeckStyle& s) {
    const double cx = cardWidth() / 2.0;
    const double cy = cardHeight() / 2.0;
    switch (s.back) {
        case Back::Lattice:
            ellipse(cr, cx, cy, 44, 60);
            fillAndStroke(cr, s.colours.backPattern, s.colours.ink, 2.0);
            drawSuitMark(cr, s, Suit::Denari, cx, cy, 60);
            break;
        case Back::Diamonds:
            ellipse(cr, cx, cy, 48, 66);
            fillAndStroke(cr, s.colours.paper, s.colours.backPattern, 4.0);
            for (int i = 0; i < 12; ++i) {
                const double a = i * kPi / 6;
                const double inner = i % 2 ? 12.0 : 8.0;
                cairo_move_to(cr, cx + inner * std::cos(a - 0.3), cy + inner * std::sin(a - 0.3));
                cairo_line_to(cr, cx + 34 * std::cos(a), cy + 34 * std::sin(a));
                cairo_line_to(cr, cx + inner * std::cos(a + 0.3), cy + inner * std::sin(a + 0.3));
            }
            cairo_close_path(cr);
            fillAndStroke(cr, s.colours.backPattern, s.colours.backField, 1.2);
            break;
        case Back::Sunburst:
            cairo_arc(cr, cx, cy, 40, 0, 2 * kPi);
            fillAndStroke(cr, s.colours.backPattern, s.colours.ink, 2.0);
            cairo_arc(cr, cx, cy, 30, 0, 2 * kPi);
            setColour(cr, s.colours.backField);
            cairo_set_line_width(cr, 2.0);
            cairo_stroke(cr);
            // Three bent legs turning round the centre.
            for (int i = 0; i < 3; ++i) {
                cairo_save(cr);
                cairo_translate(cr, cx, cy);
                cairo_rotate(cr, i * 2 * kPi / 3);
                cairo_move_to(cr, 0, 0);
                cairo_line_to(cr, 0, -22);
                cairo_line_to(cr, 12, -26);
                cairo_restore(cr);
            }
            setColour(cr, s.colours.red);
            cairo_set_line_width(cr, 5.0);
            cairo_stroke(cr);
            cairo_arc(cr, cx, cy, 6, 0, 2 * kPi);
            fillAndStroke(cr, s.colours.backPattern, s.colours.red, 1.5);
            break;
        case Back::Checks:
            roundedRectangle(cr, 22, 22, cardWidth() - 44.0, cardHeight() - 44.0, 4);
            setColour(cr, s.colours.backPattern);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
            lozenge(cr, cx, cy, 32, 48);
            fillAndStroke(cr, s.colours.backPattern, s.colours.backField.mix(s.colours.ink, 0.3), 2.0);
            lozenge(cr, cx, cy, 20, 30);
            setColour(cr, s.colours.backField);
            cairo_fill(cr);
            break;
    }
}

}  // namespace

engine::Image paintBack(int deck) {
    const DeckStyle& s = deckStyle(deck);
    // A margin of plain paper round the pattern, as printed packs have, so
    // that a back stands out on any felt, its own colour's included.
    return paintCard(s, s.colours.paper, [&](cairo_t* cr) {
        roundedRectangle(cr, 6, 6, cardWidth() - 12.0, cardHeight() - 12.0, 8);
        setColour(cr, s.colours.backField);
        cairo_fill(cr);
        backPattern(cr, s);
        roundedRectangle(cr, 9.5, 9.5, cardWidth() - 19.0, cardHeight() - 19.0, 6);
        setColour(cr, s.colours.backPattern);
        cairo_set_line_width(cr, 2.0);
        cairo_stroke(cr);
        backMedallion(cr, s);
    });
}

}  // namespace card_art
