/*
 * Draws a suit's mark with cairo and tells layout code how wide it is. drawSuitMark moves, turns
 * and scales the context so that the asked height spans the box from -1 to 1, works out the
 * outline width in that box, and calls the routine for the suit. The Italian routines paint as
 * they go, later parts over earlier ones, with colours and variants read from the style. The
 * French ones just build a path, which drawSuitMark then fills in one colour. The shapes start
 * without clearing the path, so whatever is painted before them has to leave it empty.
 */
#include "card-art/suit_marks.h"

#include <cmath>
#include <numbers>
#include <tuple>
#include <utility>

namespace card_art {
namespace {

constexpr double kPi = std::numbers::pi;

// Every mark is drawn in a box from -1 to 1 on both axes (y down); `line`
// is the outline's width in those units, about 1.6 pixels on the card.

void coin(cairo_t* cr, const DeckStyle& s, double line) {
    // The disc's radius of 0.92 stops short of the box edge at 1, which leaves room for the half
    // of the outline that falls outside the path.
    cairo_arc(cr, 0, 0, 0.92, 0, 2 * kPi);
    fillAndStroke(cr, s.colours.gold, s.colours.ink, line);
    cairo_arc(cr, 0, 0, 0.72, 0, 2 * kPi);
    setColour(cr, s.colours.ink);
    cairo_set_line_width(cr, line * 0.8);
    cairo_stroke(cr);
    // A ring of beads between the two circles.
    for (int i = 0; i < 16; ++i) {
        // Steps of 22.5 degrees, 16 of them to the full turn. The radius 0.82 is midway between
        // the circles at 0.92 and 0.72, and a bead of radius 0.045 covers 0.775 to 0.865, so it
        // touches neither.
        const double a = i * kPi / 8;
        cairo_arc(cr, 0.82 * std::cos(a), 0.82 * std::sin(a), 0.045, 0, 2 * kPi);
        setColour(cr, s.colours.ink);
        cairo_fill(cr);
    }
    // Each centre has to fit inside the inner circle of radius 0.72 drawn above, since it is
    // painted over it.
    switch (s.marks.coin) {
        case CoinCentre::Rose:
            // An eight-petalled rose.
            for (int i = 0; i < 8; ++i) {
                // The petal is a unit circle centred one unit up, squeezed to 0.16 by 0.36: it
                // runs from the coin's centre out to 2 * 0.36 = 0.72, the inner circle. cairo
                // keeps the path across cairo_restore, so the squeeze shapes the petal but is gone
                // before the stroke; otherwise the outline would come out thinner across one axis
                // than the other.
                cairo_save(cr);
                cairo_rotate(cr, i * kPi / 4);
                cairo_scale(cr, 0.16, 0.36);
                cairo_arc(cr, 0, -1.0, 1.0, 0, 2 * kPi);
                cairo_restore(cr);
                fillAndStroke(cr, s.colours.red, s.colours.ink, line * 0.6);
            }
            // Painted after the petals to cover the point where all eight meet.
            cairo_arc(cr, 0, 0, 0.14, 0, 2 * kPi);
            fillAndStroke(cr, s.colours.gold, s.colours.ink, line * 0.6);
            break;
        case CoinCentre::Star:
            // A sixteen-pointed star round a blue boss.
            for (int i = 0; i < 32; ++i) {
                // Two vertices to a point: even i lies on the outer radius 0.62, odd i on the
                // inner 0.3. With sine for x and minus cosine for y, i = 0 is (0, -0.62), so one
                // point looks straight up.
                const double a = i * kPi / 16;
                const double r = i % 2 ? 0.3 : 0.62;
                if (i == 0) {
                    cairo_move_to(cr, r * std::sin(a), -r * std::cos(a));
                } else {
                    cairo_line_to(cr, r * std::sin(a), -r * std::cos(a));
                }
            }
            cairo_close_path(cr);
            fillAndStroke(cr, s.colours.red, s.colours.ink, line * 0.6);
            cairo_arc(cr, 0, 0, 0.22, 0, 2 * kPi);
            fillAndStroke(cr, s.colours.steel, s.colours.ink, line * 0.6);
            break;
        case CoinCentre::Rings:
            // Rings of colour with a cross of four drops.
            cairo_arc(cr, 0, 0, 0.58, 0, 2 * kPi);
            fillAndStroke(cr, s.colours.leaf, s.colours.ink, line * 0.6);
            cairo_arc(cr, 0, 0, 0.42, 0, 2 * kPi);
            fillAndStroke(cr, s.colours.gold, s.colours.ink, line * 0.6);
            for (int i = 0; i < 4; ++i) {
                cairo_save(cr);
                cairo_rotate(cr, i * kPi / 2);
                // A drop from 0.05 to 0.38 above the centre, inside the gold disc of radius 0.42.
                // The quarter turns make four of them that do not meet in the middle.
                cairo_move_to(cr, 0, -0.05);
                cairo_curve_to(cr, 0.14, -0.14, 0.1, -0.32, 0, -0.38);
                cairo_curve_to(cr, -0.1, -0.32, -0.14, -0.14, 0, -0.05);
                cairo_restore(cr);
                fillAndStroke(cr, s.colours.red, s.colours.ink, line * 0.5);
            }
            break;
        case CoinCentre::Sun:
            // Twelve rays round a face.
            for (int i = 0; i < 12; ++i) {
                // A ray's foot spans 0.2 radians to each side of its axis, 0.4 of the 0.52 between
                // two axes, which leaves a gap between neighbours. The twelve triangles gather in
                // one path and are painted together below.
                const double a = i * kPi / 6;
                cairo_move_to(cr, 0.34 * std::cos(a - 0.2), 0.34 * std::sin(a - 0.2));
                cairo_line_to(cr, 0.64 * std::cos(a), 0.64 * std::sin(a));
                cairo_line_to(cr, 0.34 * std::cos(a + 0.2), 0.34 * std::sin(a + 0.2));
                cairo_close_path(cr);
            }
            fillAndStroke(cr, s.colours.red, s.colours.ink, line * 0.6);
            // The face's radius of 0.36 is a little more than the 0.34 at which the rays start, so
            // it hides their feet.
            cairo_arc(cr, 0, 0, 0.36, 0, 2 * kPi);
            fillAndStroke(cr, s.colours.gold.mix(Rgb{1, 1, 1}, 0.3), s.colours.ink, line * 0.6);
            for (const double side : {-0.13, 0.13}) {
                cairo_arc(cr, side, -0.07, 0.045, 0, 2 * kPi);
                setColour(cr, s.colours.ink);
                cairo_fill(cr);
            }
            // With y pointing down, the angles from 45 to 135 degrees are the lower part of the
            // circle, which makes the mouth a smile.
            cairo_arc(cr, 0, 0.04, 0.16, 0.25 * kPi, 0.75 * kPi);
            setColour(cr, s.colours.ink);
            cairo_set_line_width(cr, line * 0.7);
            cairo_stroke(cr);
            break;
        case CoinCentre::Flower:
            for (int i = 0; i < 4; ++i) {
                // The extra eighth of a turn puts the petals on the diagonals. Their centres are
                // 0.42 apart and their radii add up to 0.48, so neighbours overlap slightly and
                // the later one lies on top.
                const double a = i * kPi / 2 + kPi / 4;
                cairo_new_sub_path(cr);
                cairo_arc(cr, 0.3 * std::cos(a), 0.3 * std::sin(a), 0.24, 0, 2 * kPi);
                fillAndStroke(cr, s.colours.leaf, s.colours.ink, line * 0.6);
            }
            cairo_arc(cr, 0, 0, 0.2, 0, 2 * kPi);
            fillAndStroke(cr, s.colours.red, s.colours.ink, line * 0.6);
            break;
        case CoinCentre::Plain:
            cairo_arc(cr, 0, 0, 0.5, 0, 2 * kPi);
            setColour(cr, s.colours.ink);
            cairo_set_line_width(cr, line * 0.8);
            cairo_stroke(cr);
            cairo_arc(cr, 0, 0, 0.14, 0, 2 * kPi);
            fillAndStroke(cr, s.colours.red, s.colours.ink, line * 0.6);
            break;
    }
}

// The shapes of cup that are no goblet: a tulip whose rim opens in scallops,
// and a lidded urn.
void tulipBowl(cairo_t* cr, const DeckStyle& s, double line) {
    cairo_move_to(cr, -0.3, 0.1);
    cairo_curve_to(cr, -0.7, -0.1, -0.8, -0.5, -0.78, -0.74);
    for (int i = 0; i < 4; ++i) {
        // Four scallops of 0.39 span the rim from -0.78 to 0.78. Each starts where the last one
        // ended, so a change of count or width must keep the product at 1.56 for the right side to
        // mirror the left.
        const double from = -0.78 + i * 0.39;
        cairo_curve_to(cr, from + 0.1, -0.95, from + 0.29, -0.95, from + 0.39, -0.74);
    }
    cairo_curve_to(cr, 0.8, -0.5, 0.7, -0.1, 0.3, 0.1);
    cairo_close_path(cr);
    fillAndStroke(cr, s.colours.red, s.colours.ink, line);
    // The ribs end at the three joints between scallops. At the foot x is drawn in to 0.6 of its
    // value, 0.234 for the outer two, which stays within the bowl's base of 0.3 to each side.
    for (const double x : {-0.39, 0.0, 0.39}) {
        cairo_move_to(cr, x * 0.6, 0.02);
        cairo_line_to(cr, x, -0.74);
    }
    setColour(cr, s.colours.gold);
    cairo_set_line_width(cr, line * 1.5);
    cairo_stroke(cr);
}

// Body first, then band, lid and finial, each over the one before. The lid is a little wider than
// the body's flat top (0.4 against 0.36 to each side) and sits on the same height, -0.66.
void urnBody(cairo_t* cr, const DeckStyle& s, double line) {
    cairo_move_to(cr, -0.22, 0.1);
    cairo_curve_to(cr, -0.8, 0.0, -0.8, -0.6, -0.36, -0.66);
    cairo_line_to(cr, 0.36, -0.66);
    cairo_curve_to(cr, 0.8, -0.6, 0.8, 0.0, 0.22, 0.1);
    cairo_close_path(cr);
    fillAndStroke(cr, s.colours.red, s.colours.ink, line);
    // A band round the belly and a domed lid with a finial.
    cairo_move_to(cr, -0.66, -0.3);
    cairo_line_to(cr, 0.66, -0.3);
    setColour(cr, s.colours.gold);
    // A width in box units, so the band grows with the mark, while outlines made from `line` keep
    // their width on the card.
    cairo_set_line_width(cr, 0.1);
    cairo_stroke(cr);
    cairo_move_to(cr, -0.4, -0.66);
    cairo_curve_to(cr, -0.36, -0.9, 0.36, -0.9, 0.4, -0.66);
    cairo_close_path(cr);
    fillAndStroke(cr, s.colours.gold, s.colours.ink, line);
    cairo_arc(cr, 0, -0.92, 0.08, 0, 2 * kPi);
    fillAndStroke(cr, s.colours.gold, s.colours.ink, line);
}

// Every cup shares the foot, stem and knot. The tulip and the urn then finish in their own
// routines; the goblet, the handled cup and the chalice share the bowl, band and rim below and
// differ in rim width, handles and lid.
void cup(cairo_t* cr, const DeckStyle& s, double line) {
    // Foot, stem with a knot, then the bowl and its rim.
    ellipse(cr, 0, 0.82, 0.52, 0.14);
    fillAndStroke(cr, s.colours.gold, s.colours.ink, line);
    cairo_rectangle(cr, -0.09, 0.05, 0.18, 0.72);
    fillAndStroke(cr, s.colours.gold, s.colours.ink, line);
    ellipse(cr, 0, 0.36, 0.2, 0.11);
    fillAndStroke(cr, s.colours.red, s.colours.ink, line);
    if (s.marks.cup == CupShape::Handled) {
        // Two loop handles, drawn first so the bowl covers their roots.
        for (const double side : {-1.0, 1.0}) {
            cairo_move_to(cr, side * 0.6, -0.55);
            cairo_curve_to(cr, side * 1.0, -0.6, side * 1.0, -0.1, side * 0.4, -0.1);
            setColour(cr, s.colours.ink);
            cairo_set_line_width(cr, 0.16);
            // The same curve is stroked twice, wide in ink and then narrower in gold, which leaves
            // one `line` of ink along each side: with line at 0.03 the gold is 0.1 wide inside
            // 0.16. The path must be preserved here for the second stroke to have something to
            // follow.
            cairo_stroke_preserve(cr);
            setColour(cr, s.colours.gold);
            cairo_set_line_width(cr, 0.16 - 2 * line);
            cairo_stroke(cr);
        }
    }
    // Leaves before the band and rim below, which are fitted to the open bowl and would cut across
    // these shapes.
    if (s.marks.cup == CupShape::Tulip) return tulipBowl(cr, s, line);
    if (s.marks.cup == CupShape::Urn) return urnBody(cr, s, line);
    // A chalice has a narrow, deep bowl; the others a wide one.
    const double rim = s.marks.cup == CupShape::Chalice ? 0.56 : 0.78;
    // The bowl is closed by a straight edge at the top; the rim painted last lies over it.
    cairo_move_to(cr, -rim, -0.72);
    cairo_curve_to(cr, -rim, -0.1, -0.35, 0.1, 0, 0.1);
    cairo_curve_to(cr, 0.35, 0.1, rim, -0.1, rim, -0.72);
    cairo_close_path(cr);
    fillAndStroke(cr, s.colours.red, s.colours.ink, line);
    if (s.marks.cup == CupShape::Chalice) {
        // A domed lid with a knob.
        cairo_move_to(cr, -rim, -0.74);
        cairo_curve_to(cr, -rim, -1.0, rim, -1.0, rim, -0.74);
        cairo_close_path(cr);
        fillAndStroke(cr, s.colours.gold, s.colours.ink, line);
        cairo_arc(cr, 0, -0.96, 0.08, 0, 2 * kPi);
        fillAndStroke(cr, s.colours.gold, s.colours.ink, line);
    }
    // A gilt band under the rim.
    cairo_move_to(cr, -rim * 0.97, -0.5);
    cairo_curve_to(cr, -rim * 0.5, -0.36, rim * 0.5, -0.36, rim * 0.97, -0.5);
    setColour(cr, s.colours.gold);
    cairo_set_line_width(cr, 0.1);
    cairo_stroke(cr);
    // Has to come last: it covers the bowl's top edge and, on a chalice, the foot of the lid.
    ellipse(cr, 0, -0.74, rim + 0.02, 0.14);
    fillAndStroke(cr, s.colours.gold, s.colours.ink, line);
}

// A smooth staff, straight, with a round knob at each end.
void baton(cairo_t* cr, const DeckStyle& s, double line) {
    cairo_rectangle(cr, -0.12, -0.82, 0.24, 1.64);
    fillAndStroke(cr, s.colours.wood, s.colours.ink, line);
    for (const double y : {-0.86, 0.86}) {
        cairo_arc(cr, 0, y, 0.17, 0, 2 * kPi);
        fillAndStroke(cr, s.colours.gold, s.colours.ink, line);
    }
    // A ribbon wound round it.
    for (double y = -0.64; y < 0.7; y += 0.32) {
        cairo_move_to(cr, -0.12, y);
        cairo_line_to(cr, 0.12, y + 0.16);
    }
    setColour(cr, s.colours.red);
    cairo_set_line_width(cr, line * 2.0);
    cairo_stroke(cr);
}

// A gnarled club: a grip that thickens into a heavy, lumpy head, with the
// stubs of cut branches along it.
void knotty(cairo_t* cr, const DeckStyle& s, double line) {
    // Each stub has its root and the side it points to. They are painted before the body, which
    // then covers the roots. As with the cup's handles, a wide ink stroke under a narrower one in
    // wood makes the two outlined sides.
    for (const auto& [x, y, side] : {std::tuple{-0.17, -0.35, -1.0}, std::tuple{0.16, -0.05, 1.0},
                                     std::tuple{-0.12, 0.3, -1.0}}) {
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + side * 0.16, y - 0.14);
        setColour(cr, s.colours.ink);
        cairo_set_line_width(cr, 0.12);
        cairo_stroke_preserve(cr);
        setColour(cr, s.colours.wood);
        cairo_set_line_width(cr, 0.12 - 2 * line);
        cairo_stroke(cr);
    }
    // One closed outline from the foot of the grip up the left side, over the head and down the
    // right.
    cairo_move_to(cr, -0.07, 0.96);
    cairo_curve_to(cr, -0.1, 0.5, -0.2, 0.0, -0.22, -0.45);
    cairo_curve_to(cr, -0.32, -0.55, -0.3, -0.75, -0.2, -0.8);
    cairo_curve_to(cr, -0.2, -0.98, 0.2, -1.0, 0.2, -0.82);
    cairo_curve_to(cr, 0.3, -0.72, 0.3, -0.52, 0.22, -0.45);
    cairo_curve_to(cr, 0.2, 0.0, 0.1, 0.5, 0.07, 0.96);
    cairo_close_path(cr);
    fillAndStroke(cr, s.colours.wood, s.colours.ink, line);
    // The grain, and dark knots on the head.
    cairo_move_to(cr, 0.01, 0.85);
    cairo_curve_to(cr, 0.0, 0.3, -0.1, -0.3, -0.05, -0.8);
    setColour(cr, s.colours.ink, 0.45);
    cairo_set_line_width(cr, line * 0.6);
    cairo_stroke(cr);
    for (const auto& [x, y] : {std::pair{-0.1, -0.62}, std::pair{0.1, -0.7}, std::pair{0.05, -0.5}}) {
        ellipse(cr, x, y, 0.045, 0.03);
        setColour(cr, s.colours.ink, 0.7);
        cairo_fill(cr);
    }
}

// Picks the shape. The batons and knotty clubs leave here, so the style's bands and leaves apply
// to the cudgel alone.
void club(cairo_t* cr, const DeckStyle& s, double line) {
    if (s.marks.club == ClubShape::Baton) return baton(cr, s, line);
    if (s.marks.club == ClubShape::Knotty) return knotty(cr, s, line);
    // A cudgel: a thin grip widening to a rounded head, with knots where
    // branches were cut off.
    cairo_move_to(cr, -0.08, 0.96);
    cairo_curve_to(cr, -0.12, 0.3, -0.26, -0.4, -0.24, -0.78);
    cairo_curve_to(cr, -0.22, -1.0, 0.22, -1.0, 0.24, -0.78);
    cairo_curve_to(cr, 0.26, -0.4, 0.12, 0.3, 0.08, 0.96);
    cairo_close_path(cr);
    fillAndStroke(cr, s.colours.wood, s.colours.ink, line);
    // Root x, root y and the side the knot points to. These are painted over the body, unlike the
    // stubs of the knotty club, so their whole length shows.
    const double knots[][3] = {{-0.2, -0.45, -1}, {0.19, -0.1, 1}, {-0.13, 0.3, -1}, {0.18, -0.7, 1}};
    for (const auto& k : knots) {
        cairo_move_to(cr, k[0], k[1]);
        cairo_line_to(cr, k[0] + k[2] * 0.14, k[1] - 0.1);
        setColour(cr, s.colours.ink);
        cairo_set_line_width(cr, line * 2.4);
        cairo_stroke(cr);
        // cairo_stroke has used up the path, so the line is built again for the stroke in wood.
        // That one is half as wide, which leaves 0.6 of `line` in ink on each side.
        cairo_move_to(cr, k[0], k[1]);
        cairo_line_to(cr, k[0] + k[2] * 0.14, k[1] - 0.1);
        setColour(cr, s.colours.wood);
        cairo_set_line_width(cr, line * 1.2);
        cairo_stroke(cr);
    }
    if (s.marks.bandedClubs) {
        // Gilt rings bound round the shaft.
        for (const double y : {-0.62, 0.05, 0.7}) {
            // The ring's half-width follows the taper of the shaft: 0.25 at the head, 0.17 in the
            // middle and 0.11 at the grip. Moving a ring means choosing its width again.
            const double half = y < 0 ? 0.25 : y < 0.5 ? 0.17 : 0.11;
            cairo_rectangle(cr, -half, y - 0.05, 2 * half, 0.1);
            fillAndStroke(cr, s.colours.gold, s.colours.ink, line * 0.7);
        }
    }
    // The grain.
    cairo_move_to(cr, 0.02, 0.8);
    cairo_curve_to(cr, 0.0, 0.2, -0.08, -0.4, -0.06, -0.8);
    setColour(cr, s.colours.ink, 0.45);
    cairo_set_line_width(cr, line * 0.6);
    cairo_stroke(cr);
    if (s.marks.leafyClubs) {
        for (const double side : {-1.0, 1.0}) {
            cairo_save(cr);
            // The leaf is drawn upright from its root at the origin, then leaned outward by 0.9
            // radians; on the right its tip lands at about (0.55, -0.87). The restore comes before
            // painting but does not undo the placed path.
            cairo_translate(cr, side * 0.2, -0.6);
            cairo_rotate(cr, side * 0.9);
            cairo_move_to(cr, 0, 0);
            cairo_curve_to(cr, 0.14, -0.12, 0.14, -0.36, 0, -0.44);
            cairo_curve_to(cr, -0.14, -0.36, -0.14, -0.12, 0, 0);
            cairo_restore(cr);
            fillAndStroke(cr, s.colours.leaf, s.colours.ink, line * 0.7);
        }
    }
}

void sword(cairo_t* cr, const DeckStyle& s, double line) {
    // Blade from the tip at the top down to the guard; a scimitar's is
    // broad and swept far to one side.
    const bool scimitar = s.marks.sword == SwordShape::Scimitar;
    // How far the blade's control points shift sideways. Both edges get the same shift while the
    // base stays centred, so the blade bows without losing its breadth. At 0 the edges mirror each
    // other, which gives the straight sword.
    const double bend = scimitar ? 0.34 : s.marks.sword == SwordShape::Curved ? 0.16 : 0.0;
    const double half = scimitar ? 0.16 : 0.1;
    cairo_move_to(cr, scimitar ? 0.3 : 0.0, -0.98);
    cairo_curve_to(cr, half + 0.02 + bend, -0.7, half + bend, 0.1, half, 0.42);
    cairo_line_to(cr, -half, 0.42);
    cairo_curve_to(cr, -half + bend, 0.1, -half - 0.02 + bend, -0.7, scimitar ? 0.3 : 0.0, -0.98);
    cairo_close_path(cr);
    fillAndStroke(cr, s.colours.steel.mix(Rgb{1, 1, 1}, 0.45), s.colours.ink, line);
    // The fuller down the middle of the blade.
    cairo_move_to(cr, bend * 0.6, -0.75);
    cairo_curve_to(cr, bend * 0.9, -0.4, bend * 0.5, 0.1, 0.0, 0.36);
    setColour(cr, s.colours.steel);
    cairo_set_line_width(cr, line * 1.2);
    cairo_stroke(cr);
    // Cross-guard with curled ends.
    cairo_move_to(cr, -0.46, 0.36);
    cairo_curve_to(cr, -0.3, 0.52, 0.3, 0.52, 0.46, 0.36);
    cairo_line_to(cr, 0.44, 0.5);
    cairo_curve_to(cr, 0.3, 0.6, -0.3, 0.6, -0.44, 0.5);
    cairo_close_path(cr);
    fillAndStroke(cr, s.colours.gold, s.colours.ink, line);
    // The grip starts at 0.56, just above the guard's lower edge (about 0.575 in the middle), and
    // the pommel reaches up to 0.82, over the grip's end at 0.86, so the parts join without gaps.
    cairo_rectangle(cr, -0.07, 0.56, 0.14, 0.3);
    fillAndStroke(cr, s.colours.red, s.colours.ink, line);
    cairo_arc(cr, 0, 0.92, 0.1, 0, 2 * kPi);
    fillAndStroke(cr, s.colours.gold, s.colours.ink, line);
}

// Path only, as with the other French shapes: the caller sets the fill rule and colour and fills
// it. The lobes meet in a notch at y = -0.55.
void heart(cairo_t* cr) {
    cairo_move_to(cr, 0, 0.95);
    cairo_curve_to(cr, -0.45, 0.5, -0.95, 0.05, -0.95, -0.4);
    cairo_curve_to(cr, -0.95, -0.85, -0.3, -1.05, 0, -0.55);
    cairo_curve_to(cr, 0.3, -1.05, 0.95, -0.85, 0.95, -0.4);
    cairo_curve_to(cr, 0.95, 0.05, 0.45, 0.5, 0, 0.95);
    cairo_close_path(cr);
}

// The control points lie inside the straight lines between the corners, so the four sides curve
// slightly inward.
void diamond(cairo_t* cr) {
    cairo_move_to(cr, 0, -1);
    cairo_curve_to(cr, 0.25, -0.55, 0.5, -0.25, 0.74, 0);
    cairo_curve_to(cr, 0.5, 0.25, 0.25, 0.55, 0, 1);
    cairo_curve_to(cr, -0.25, 0.55, -0.5, 0.25, -0.74, 0);
    cairo_curve_to(cr, -0.5, -0.25, -0.25, -0.55, 0, -1);
    cairo_close_path(cr);
}

// Drawn turning the same way as cairo_arc, so that under the winding rule
// it adds to the leaves it overlaps instead of cutting a hole in them.
void stem(cairo_t* cr) {
    cairo_move_to(cr, 0.08, 0.2);
    cairo_curve_to(cr, 0.1, 0.6, 0.25, 0.85, 0.45, 0.98);
    cairo_line_to(cr, -0.45, 0.98);
    cairo_curve_to(cr, -0.25, 0.85, -0.1, 0.6, -0.08, 0.2);
    cairo_close_path(cr);
}

// Overlapping circles and a stem in one path. Without cairo_new_sub_path, cairo_arc would draw a
// line from the end of the last circle to the start of the next, and the fill would take in the
// area it cuts off.
void frenchClub(cairo_t* cr) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, -0.5, 0.44, 0, 2 * kPi);
    cairo_new_sub_path(cr);
    cairo_arc(cr, -0.48, 0.14, 0.44, 0, 2 * kPi);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0.48, 0.14, 0.44, 0, 2 * kPi);
    // The three leaves meet in a solid heart.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 0.26, 0, 2 * kPi);
    cairo_new_sub_path(cr);
    stem(cr);
}

// The body runs clockwise on the screen, like the stem, whose top at 0.2 reaches above the body's
// lower edge at 0.36. The overlap therefore counts twice and stays filled.
void spade(cairo_t* cr) {
    cairo_move_to(cr, 0, -1);
    cairo_curve_to(cr, 0.4, -0.5, 0.95, -0.2, 0.95, 0.22);
    cairo_curve_to(cr, 0.95, 0.62, 0.35, 0.72, 0.06, 0.36);
    cairo_line_to(cr, -0.06, 0.36);
    cairo_curve_to(cr, -0.35, 0.72, -0.95, 0.62, -0.95, 0.22);
    cairo_curve_to(cr, -0.95, -0.2, -0.4, -0.5, 0, -1);
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    stem(cr);
}

}  // namespace

// Width over height. As the box is 2 units tall, this is about the mark's reach to either side of
// its middle: the diamond goes to 0.74 each way, 1.48 / 2 = 0.74. Change the figure along with the
// shape it belongs to.
double suitMarkAspect(const DeckStyle& style, Suit suit) {
    if (style.marks.french) return suit == Suit::Denari ? 0.74 : 1.0;
    switch (suit) {
        case Suit::Denari: return 0.95;
        case Suit::Coppe: return 0.82;
        // Leaves and branch stubs stick out to the sides, so such clubs ask for more room.
        case Suit::Bastoni: return style.marks.leafyClubs || style.marks.club == ClubShape::Knotty ? 0.42 : 0.3;
        case Suit::Spade: return 0.48;
    }
    // Reached just for a value outside the four suits; it then counts as square.
    return 1.0;
}

// The height must be above zero, because cairo refuses a scale of 0 and leaves the context in an
// error state. The save and restore keep position, colour, line width and fill rule from leaking
// to the caller. The path is not part of what they save, so the caller should come with an empty
// one, or it is painted with the mark.
void drawSuitMark(cairo_t* cr, const DeckStyle& style, Suit suit, double x, double y, double height, double angle) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    const double unit = height / 2.0;
    cairo_scale(cr, unit, unit);
    // Outlines are 1.6 pixels on the card, whatever scale the caller drew in.
    double lineX = 1.6, lineY = 0.0;
    // Turns the outline's width back into box units. A rotated context spreads the distance over
    // both axes, so its length is taken: at height 100 on an unscaled canvas the unit is 50 and
    // line is 1.6 / 50 = 0.032, whatever the angle.
    cairo_device_to_user_distance(cr, &lineX, &lineY);
    const double line = std::hypot(lineX, lineY);
    if (style.marks.french) {
        switch (suit) {
            case Suit::Denari: diamond(cr); break;
            case Suit::Coppe: heart(cr); break;
            case Suit::Bastoni: frenchClub(cr); break;
            case Suit::Spade: spade(cr); break;
        }
        const bool red = suit == Suit::Denari || suit == Suit::Coppe;
        // The club and the spade are made of overlapping pieces; the even-odd rule would leave
        // holes where two of them meet.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        setColour(cr, red ? style.colours.red : style.colours.ink);
        cairo_fill(cr);
    } else {
        switch (suit) {
            case Suit::Denari: coin(cr, style, line); break;
            case Suit::Coppe: cup(cr, style, line); break;
            case Suit::Bastoni: club(cr, style, line); break;
            case Suit::Spade: sword(cr, style, line); break;
        }
    }
    cairo_restore(cr);
}

}  // namespace card_art
