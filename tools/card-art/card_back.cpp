/*
 * Paints a deck's back in layers, each over the last: a field of colour, a repeating pattern, a
 * thin rule and a medallion. paintBack finds the deck's style and runs the layers inside
 * paintCard, which clips them to the card's outline. The style's `back` value picks both pattern
 * and medallion: backPattern and backMedallion handle four kinds and pass the others on to
 * newPattern and newMedallion. Shapes are mostly gathered in cairo's current path and then filled
 * or stroked together, which empties the path for the next step.
 */
#include "card-art/card_back.h"

#include <cmath>
#include <numbers>

#include "card-art/card_shape.h"
#include "card-art/suit_marks.h"

namespace card_art {
namespace {

constexpr double kPi = std::numbers::pi;

// The patterns of the downloadable decks' backs, each in the deck's two
// back colours.
void newPattern(cairo_t* cr, const DeckStyle& s) {
    const double w = cardWidth();
    const double h = cardHeight();
    const Rgb pattern = s.colours.backPattern;
    switch (s.back) {
        case Back::Tartan:
            // Broad bands both ways and thin lines between them.
            for (double x = 8; x < w; x += 36) cairo_rectangle(cr, x, 0, 14, h);
            for (double y = 8; y < h; y += 36) cairo_rectangle(cr, 0, y, w, 14);
            // Bands of both directions lie in one path, so a single fill covers a crossing once
            // and leaves it no darker than the bands. A band runs from 8 to 22 and the next starts
            // at 44; the thin line at 29 to 31 falls in the gap.
            setColour(cr, pattern, 0.35);
            cairo_fill(cr);
            for (double x = 29; x < w; x += 36) cairo_rectangle(cr, x, 0, 2, h);
            for (double y = 29; y < h; y += 36) cairo_rectangle(cr, 0, y, w, 2);
            setColour(cr, pattern, 0.8);
            cairo_fill(cr);
            break;
        case Back::Stripes:
            // Each stripe leans 45 degrees, its top edge h further right than its foot. Starting
            // at -h puts the first top edge at x = 0; starting at 0 would leave the upper left
            // triangle bare.
            for (double d = -h; d < w; d += 22.0) {
                cairo_move_to(cr, d, h);
                cairo_line_to(cr, d + 11, h);
                cairo_line_to(cr, d + 11 + h, 0);
                cairo_line_to(cr, d + h, 0);
                cairo_close_path(cr);
            }
            setColour(cr, pattern, 0.55);
            cairo_fill(cr);
            break;
        case Back::Scales:
            // Cairo's y grows downwards, so an arc from 0 to pi is the lower half of a circle. Odd
            // rows shift by 10, half a scale: the arc centred at x = 20 in row 0 is lowest at (20,
            // 10), just where the row 1 arcs centred at 10 and 30 meet.
            for (int row = 0; row * 10.0 < h + 12; ++row) {
                for (double x = (row % 2) * 10.0; x < w + 20; x += 20.0) {
                    // Without a new sub-path cairo_arc would draw a line from the end of the last
                    // arc to the start of this one.
                    cairo_new_sub_path(cr);
                    cairo_arc(cr, x, row * 10.0, 10, 0, kPi);
                }
            }
            setColour(cr, pattern, 0.8);
            cairo_set_line_width(cr, 1.4);
            cairo_stroke(cr);
            break;
        case Back::Stars:
            for (int row = 0; row * 26.0 < h; ++row) {
                for (double x = 14 + (row % 2) * 13.0; x < w; x += 26.0) {
                    // Eight corners, 45 degrees apart clockwise from the top, lie in turn 6 and
                    // 2.2 from the centre and make a star of four points. The first three offsets
                    // are (0, -6), about (1.6, -1.6) and (6, 0).
                    for (int i = 0; i < 8; ++i) {
                        const double a = i * kPi / 4;
                        const double r = i % 2 ? 2.2 : 6.0;
                        const double px = x + r * std::sin(a);
                        const double py = 14 + row * 26.0 - r * std::cos(a);
                        if (i == 0) {
                            cairo_move_to(cr, px, py);
                        } else {
                            cairo_line_to(cr, px, py);
                        }
                    }
                    cairo_close_path(cr);
                }
            }
            setColour(cr, pattern);
            cairo_fill(cr);
            break;
        case Back::Waves:
            for (double y = 6; y < h + 10; y += 12.0) {
                cairo_move_to(cr, 0, y);
                // One curve is a whole period of 24. It ends with the slope the next one starts
                // with, so the joins do not show, and it swings less than 2 pixels either way
                // although its control points lie 6 off the line.
                for (double x = 0; x < w; x += 24.0) cairo_curve_to(cr, x + 6, y - 6, x + 18, y + 6, x + 24, y);
            }
            setColour(cr, pattern, 0.75);
            cairo_set_line_width(cr, 2.2);
            cairo_stroke(cr);
            break;
        case Back::Rosettes:
            for (double y = 14; y < h; y += 24.0) {
                for (double x = 14; x < w; x += 24.0) {
                    // Circles of radius 3.4 sit 4 from the centre. Neighbouring centres are about
                    // 5.7 apart, less than two radii, so the four overlap into one flower with a
                    // pinhole in the middle.
                    for (int i = 0; i < 4; ++i) {
                        cairo_new_sub_path(cr);
                        cairo_arc(cr, x + 4 * std::cos(i * kPi / 2), y + 4 * std::sin(i * kPi / 2), 3.4, 0, 2 * kPi);
                    }
                }
            }
            setColour(cr, pattern, 0.85);
            cairo_fill(cr);
            break;
        case Back::Lilies:
            for (int row = 0; row * 30.0 < h; ++row) {
                for (double x = 16 + (row % 2) * 15.0; x < w; x += 30.0) {
                    const double y = 16 + row * 30.0;
                    // A lily: a middle petal and two curling out, on a bar.
                    cairo_move_to(cr, x, y - 9);
                    cairo_curve_to(cr, x + 3, y - 4, x + 3, y, x, y + 3);
                    cairo_curve_to(cr, x - 3, y, x - 3, y - 4, x, y - 9);
                    for (const double side : {-1.0, 1.0}) {
                        cairo_move_to(cr, x, y + 2);
                        cairo_curve_to(cr, x + side * 7, y + 1, x + side * 9, y - 6, x + side * 6, y - 7);
                        cairo_curve_to(cr, x + side * 6, y - 3, x + side * 4, y, x, y + 3);
                    }
                    cairo_rectangle(cr, x - 5, y + 3, 10, 2.5);
                }
            }
            setColour(cr, pattern);
            cairo_fill(cr);
            break;
        case Back::Crosses:
            for (double y = 12; y < h; y += 22.0) {
                for (double x = 12; x < w; x += 22.0) {
                    cairo_rectangle(cr, x - 6, y - 1.8, 12, 3.6);
                    cairo_rectangle(cr, x - 1.8, y - 6, 3.6, 12);
                }
            }
            setColour(cr, pattern, 0.8);
            cairo_fill(cr);
            break;
        default: break;
    }
}

void backPattern(cairo_t* cr, const DeckStyle& s) {
    const double w = cardWidth();
    const double h = cardHeight();
    cairo_save(cr);
    // The patterns run past the edges and this clip trims them to 12 from the card's edge. The
    // restore at the end brings back paintCard's wider clip, without which the rule drawn next at
    // 9.5 would be cut away.
    roundedRectangle(cr, 12, 12, w - 24, h - 24, 6);
    cairo_clip(cr);
    switch (s.back) {
        case Back::Lattice:
            // Two lines leave each point of the top edge, one down to the right and one down to
            // the left. The first kind needs starts from -h, the second starts up to w + h, to
            // reach the bottom corners.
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
            // A step of i is 10 degrees and only even ones are drawn: 18 rays with gaps as wide.
            // The radius h exceeds the distance to a corner, about 180 on a card of 200 by 300, so
            // the clip ends the rays, not the arc.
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
                // Squares of 7 every 14, with odd rows moved by one square: the row at y = 12
                // starts at x = 12, the one at y = 19 at x = 19.
                for (double x = 12 + (static_cast<int>((y - 12) / 7.0) % 2) * 7.0; x < w; x += 14.0) {
                    cairo_rectangle(cr, x, y, 7, 7);
                }
            }
            setColour(cr, s.colours.backField.mix(s.colours.backPattern, 0.18));
            cairo_fill(cr);
            break;
        default: newPattern(cr, s); break;
    }
    cairo_restore(cr);
}

// The downloadable decks' medallions: a plate of paper in a ring of the
// back's pattern colour, and on it the deck's own emblem.
void newMedallion(cairo_t* cr, const DeckStyle& s, double cx, double cy) {
    const Rgb ring = s.colours.backPattern;
    switch (s.back) {
        case Back::Tartan:
        case Back::Rosettes:
            // A round plate with the deck's coin.
            cairo_arc(cr, cx, cy, 42, 0, 2 * kPi);
            fillAndStroke(cr, s.colours.paper, ring, 4.0);
            drawSuitMark(cr, s, Suit::Denari, cx, cy, 62);
            break;
        case Back::Stripes:
        case Back::Crosses: {
            // A shield with the deck's cup, or its sword for the crosses.
            cairo_move_to(cr, cx - 36, cy - 44);
            cairo_line_to(cr, cx + 36, cy - 44);
            cairo_curve_to(cr, cx + 36, cy + 10, cx + 20, cy + 36, cx, cy + 50);
            cairo_curve_to(cr, cx - 20, cy + 36, cx - 36, cy + 10, cx - 36, cy - 44);
            cairo_close_path(cr);
            fillAndStroke(cr, s.colours.paper, ring, 3.5);
            const Suit emblem = s.back == Back::Crosses ? Suit::Spade : Suit::Coppe;
            drawSuitMark(cr, s, emblem, cx, cy - 2, emblem == Suit::Spade ? 76 : 58);
            break;
        }
        case Back::Scales:
        case Back::Waves:
            // An oval with the deck's club, or two crossed for the waves.
            ellipse(cr, cx, cy, 40, 62);
            fillAndStroke(cr, s.colours.paper, ring, 3.5);
            if (s.back == Back::Waves) {
                // Both clubs turn about the plate's centre, 0.4 radians (about 23 degrees) each
                // way, and the second lies over the first.
                drawSuitMark(cr, s, Suit::Bastoni, cx, cy, 92, -0.4);
                drawSuitMark(cr, s, Suit::Bastoni, cx, cy, 92, 0.4);
            } else {
                drawSuitMark(cr, s, Suit::Bastoni, cx, cy, 96);
            }
            break;
        case Back::Stars:
        case Back::Lilies:
            // A lozenge plate with a coin, or a cup for the lilies.
            lozenge(cr, cx, cy, 46, 66);
            fillAndStroke(cr, s.colours.paper, ring, 3.5);
            drawSuitMark(cr, s, s.back == Back::Lilies ? Suit::Coppe : Suit::Denari, cx, cy, 52);
            break;
        default: break;
    }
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
            // Each pass adds a separate ray, 30 degrees on from the last. For i = 0 it runs from
            // about (7.6, -2.4) to the tip at (34, 0) and back to (7.6, 2.4), counted from the
            // centre; odd rays start at 12 instead of 8.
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
                // Cairo transforms points as they are added, and the path is not part of the saved
                // state. So the restore undoes only the rotation, the legs stay in the path, and
                // one stroke after the loop draws all three.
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
            // Drawn after the legs to cover the point where they meet.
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
        default: newMedallion(cr, s, cx, cy); break;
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
