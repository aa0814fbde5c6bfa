#include "card-art/figures.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <utility>

#include "card-art/suit_marks.h"

namespace card_art {
namespace {

constexpr double kPi = std::numbers::pi;

// Figures are drawn in a box one unit wide and kTall units high, y down;
// the feet stand at y = 1.5.
constexpr double kTall = 1.55;

using Point = std::pair<double, double>;

// Only adds a closed shape to the path, so several polygons can share one fill. An empty list adds
// nothing.
void polygon(cairo_t* cr, std::initializer_list<Point> points) {
    bool first = true;
    for (const auto& [px, py] : points) {
        if (first) {
            cairo_move_to(cr, px, py);
        } else {
            cairo_line_to(cr, px, py);
        }
        first = false;
    }
    cairo_close_path(cr);
}

// The deck's cloth over a robe already filled, within the current clip.
void cloth(cairo_t* cr, const DeckStyle& s, Rgb colour) {
    const Rgb figure = colour.mix(s.colours.gold, 0.55);
    switch (s.robe) {
        case Robe::Plain: return;
        case Robe::Stripes:
            for (double x = 0.0; x < 1.0; x += 0.06) cairo_rectangle(cr, x, 0.0, 0.022, kTall);
            break;
        case Robe::Dots:
            for (double y = 0.0; y < kTall; y += 0.06) {
                for (double x = std::fmod(y * 5.0, 0.06); x < 1.0; x += 0.07) {
                    cairo_new_sub_path(cr);
                    cairo_arc(cr, x, y, 0.011, 0, 2 * kPi);
                }
            }
            break;
        case Robe::Checks:
            for (double y = 0.0; y < kTall; y += 0.05) {
                for (double x = std::fmod(y * 20.0, 2.0) < 1.0 ? 0.0 : 0.05; x < 1.0; x += 0.1) cairo_rectangle(cr, x, y, 0.05, 0.05);
            }
            setColour(cr, colour.mix(s.colours.ink, 0.25));
            cairo_fill(cr);
            return;
    }
    setColour(cr, figure);
    cairo_fill(cr);
}

struct Pen {
    cairo_t* cr;
    const DeckStyle& s;
    // Outline width in box units, already divided by the scale.
    double line;

    void fill(Rgb colour) const { fillAndStroke(cr, colour, s.colours.ink, line); }
    // A robe: the colour, the deck's cloth over it, the outline.
    void clothe(Rgb colour) const {
        cairo_path_t* shape = cairo_copy_path(cr);
        setColour(cr, colour);
        cairo_fill_preserve(cr);
        cairo_save(cr);
        cairo_clip(cr);
        cloth(cr, s, colour);
        cairo_restore(cr);
        cairo_new_path(cr);
        cairo_append_path(cr, shape);
        cairo_path_destroy(shape);
        setColour(cr, s.colours.ink);
        cairo_set_line_width(cr, line);
        cairo_stroke(cr);
    }
    void stroke(Rgb colour, double width) const {
        setColour(cr, colour);
        cairo_set_line_width(cr, width);
        cairo_stroke(cr);
    }
};

// A face turned slightly to its right: head, eyes, a touch of cheek.
void head(const Pen& p, double cx, double cy, double r, bool beard) {
    cairo_rectangle(p.cr, cx - r * 0.35, cy + r * 0.6, r * 0.7, r * 0.8);
    p.fill(p.s.colours.skin);
    ellipse(p.cr, cx, cy, r * 0.92, r);
    p.fill(p.s.colours.skin);
    if (beard) {
        cairo_move_to(p.cr, cx - r * 0.85, cy + r * 0.1);
        cairo_curve_to(p.cr, cx - r * 0.8, cy + r * 1.5, cx + r * 0.8, cy + r * 1.5, cx + r * 0.85, cy + r * 0.1);
        cairo_curve_to(p.cr, cx + r * 0.4, cy + r * 0.55, cx - r * 0.4, cy + r * 0.55, cx - r * 0.85, cy + r * 0.1);
        cairo_close_path(p.cr);
        p.fill(p.s.colours.hair);
    }
    for (const double side : {-0.35, 0.35}) {
        ellipse(p.cr, cx + side * r, cy - r * 0.1, r * 0.1, r * 0.13);
        setColour(p.cr, p.s.colours.ink);
        cairo_fill(p.cr);
    }
    ellipse(p.cr, cx + r * 0.45, cy + r * 0.3, r * 0.18, r * 0.12);
    setColour(p.cr, p.s.colours.red, 0.35);
    cairo_fill(p.cr);
    cairo_move_to(p.cr, cx - r * 0.25, cy + r * 0.55);
    cairo_curve_to(p.cr, cx - r * 0.1, cy + r * 0.65, cx + r * 0.1, cy + r * 0.65, cx + r * 0.25, cy + r * 0.55);
    p.stroke(p.s.colours.ink, p.line * 0.8);
}

void crown(const Pen& p, double cx, double baseY, double halfWidth, double tall) {
    polygon(p.cr, {{cx - halfWidth, baseY},
                   {cx - halfWidth * 1.1, baseY - tall},
                   {cx - halfWidth * 0.5, baseY - tall * 0.55},
                   {cx, baseY - tall * 1.15},
                   {cx + halfWidth * 0.5, baseY - tall * 0.55},
                   {cx + halfWidth * 1.1, baseY - tall},
                   {cx + halfWidth, baseY}});
    p.fill(p.s.colours.gold);
    for (const double dx : {-0.6, 0.0, 0.6}) {
        ellipse(p.cr, cx + dx * halfWidth, baseY - tall * 0.25, tall * 0.12, tall * 0.12);
        setColour(p.cr, p.s.colours.red);
        cairo_fill(p.cr);
    }
}

// A mark held in a hand: long marks (clubs and swords) are held by the
// grip, round ones in front of the hand.
void heldMark(const Pen& p, Suit suit, double handX, double handY, double size, double angle) {
    const bool long_ = !p.s.marks.french && (suit == Suit::Bastoni || suit == Suit::Spade);
    if (long_) {
        const double h = size * 2.1;
        // The grip end sits in the hand and the mark rises from it.
        drawSuitMark(p.cr, p.s, suit, handX + 0.38 * h * std::sin(angle), handY - 0.38 * h * std::cos(angle), h,
                     angle);
    } else {
        drawSuitMark(p.cr, p.s, suit, handX, handY - size * 0.45, size, 0.0);
    }
    ellipse(p.cr, handX, handY, 0.035, 0.035);
    p.fill(p.s.colours.skin);
}

void fante(const Pen& p, Suit suit) {
    cairo_t* cr = p.cr;
    const DeckStyle& s = p.s;
    // Legs in hose and shoes.
    cairo_rectangle(cr, 0.40, 1.02, 0.075, 0.44);
    cairo_rectangle(cr, 0.525, 1.02, 0.075, 0.44);
    p.fill(s.colours.cloak);
    ellipse(cr, 0.425, 1.47, 0.07, 0.03);
    ellipse(cr, 0.575, 1.47, 0.07, 0.03);
    p.fill(s.colours.ink);
    // Tunic with a belt and a hem of gold.
    cairo_move_to(cr, 0.36, 0.52);
    cairo_line_to(cr, 0.64, 0.52);
    cairo_curve_to(cr, 0.68, 0.7, 0.72, 0.9, 0.74, 1.08);
    cairo_line_to(cr, 0.26, 1.08);
    cairo_curve_to(cr, 0.28, 0.9, 0.32, 0.7, 0.36, 0.52);
    cairo_close_path(cr);
    p.clothe(s.colours.robe);
    cairo_rectangle(cr, 0.3, 0.8, 0.4, 0.04);
    p.fill(s.colours.gold);
    cairo_move_to(cr, 0.27, 1.05);
    cairo_line_to(cr, 0.73, 1.05);
    p.stroke(s.colours.gold, 0.03);
    // Arms: the left hangs down, the right holds the mark.
    polygon(cr, {{0.36, 0.54}, {0.3, 0.56}, {0.22, 0.9}, {0.28, 0.92}});
    p.fill(s.colours.robe.mix(s.colours.ink, 0.15));
    ellipse(cr, 0.25, 0.94, 0.035, 0.035);
    p.fill(s.colours.skin);
    polygon(cr, {{0.64, 0.54}, {0.7, 0.56}, {0.8, 0.78}, {0.74, 0.8}});
    p.fill(s.colours.robe.mix(s.colours.ink, 0.15));
    head(p, 0.5, 0.37, 0.085, false);
    // Hair and a feathered beret.
    cairo_move_to(cr, 0.41, 0.38);
    cairo_curve_to(cr, 0.4, 0.26, 0.6, 0.26, 0.59, 0.38);
    cairo_curve_to(cr, 0.55, 0.31, 0.45, 0.31, 0.41, 0.38);
    cairo_close_path(cr);
    p.fill(s.colours.hair);
    ellipse(cr, 0.49, 0.285, 0.13, 0.045, -0.12);
    p.fill(s.colours.cloak);
    cairo_move_to(cr, 0.58, 0.27);
    cairo_curve_to(cr, 0.66, 0.16, 0.74, 0.18, 0.78, 0.12);
    p.stroke(s.colours.red, 0.03);
    heldMark(p, suit, 0.78, 0.8, 0.26, 0.15);
}

void cavallo(const Pen& p, Suit suit) {
    cairo_t* cr = p.cr;
    const DeckStyle& s = p.s;
    const Rgb mane = s.colours.horse.mix(s.colours.ink, 0.55);
    // Tail, legs, body, neck and head of the horse.
    cairo_move_to(cr, 0.22, 0.98);
    cairo_curve_to(cr, 0.1, 1.02, 0.08, 1.2, 0.12, 1.32);
    p.stroke(mane, 0.05);
    const double legs[][2] = {{0.28, 0.0}, {0.37, 0.04}, {0.64, -0.02}, {0.73, 0.03}};
    for (const auto& leg : legs) {
        polygon(cr, {{leg[0], 1.05}, {leg[0] + 0.05, 1.05}, {leg[0] + 0.05 + leg[1], 1.44}, {leg[0] + leg[1], 1.44}});
        p.fill(s.colours.horse);
        cairo_rectangle(cr, leg[0] + leg[1] - 0.005, 1.43, 0.06, 0.04);
        p.fill(s.colours.ink);
    }
    ellipse(cr, 0.5, 1.0, 0.3, 0.14);
    p.fill(s.colours.horse);
    polygon(cr, {{0.66, 0.94}, {0.72, 0.7}, {0.8, 0.64}, {0.84, 0.72}, {0.8, 1.0}});
    p.fill(s.colours.horse);
    ellipse(cr, 0.86, 0.7, 0.1, 0.05, 0.55);
    p.fill(s.colours.horse);
    polygon(cr, {{0.79, 0.62}, {0.8, 0.55}, {0.83, 0.61}});
    p.fill(s.colours.horse);
    ellipse(cr, 0.85, 0.66, 0.012, 0.012);
    setColour(cr, s.colours.ink);
    cairo_fill(cr);
    cairo_move_to(cr, 0.79, 0.64);
    cairo_curve_to(cr, 0.74, 0.7, 0.7, 0.8, 0.68, 0.9);
    p.stroke(mane, 0.035);
    // Bridle and saddle cloth.
    cairo_move_to(cr, 0.9, 0.74);
    cairo_line_to(cr, 0.6, 0.8);
    p.stroke(s.colours.ink, 0.012);
    cairo_move_to(cr, 0.38, 0.88);
    cairo_curve_to(cr, 0.45, 0.84, 0.58, 0.84, 0.63, 0.88);
    cairo_line_to(cr, 0.6, 1.08);
    cairo_line_to(cr, 0.4, 1.08);
    cairo_close_path(cr);
    p.fill(s.colours.cloak);
    cairo_move_to(cr, 0.4, 1.06);
    cairo_line_to(cr, 0.6, 1.06);
    p.stroke(s.colours.gold, 0.025);
    // The rider: leg, body, raised arm and head with a plumed helmet.
    polygon(cr, {{0.46, 0.84}, {0.56, 0.84}, {0.55, 1.1}, {0.49, 1.12}});
    p.fill(s.colours.robe.mix(s.colours.ink, 0.2));
    polygon(cr, {{0.43, 0.56}, {0.57, 0.56}, {0.6, 0.88}, {0.4, 0.88}});
    p.clothe(s.colours.robe);
    polygon(cr, {{0.44, 0.58}, {0.4, 0.6}, {0.28, 0.44}, {0.32, 0.41}});
    p.fill(s.colours.robe.mix(s.colours.ink, 0.15));
    head(p, 0.5, 0.47, 0.07, false);
    cairo_move_to(cr, 0.42, 0.46);
    cairo_curve_to(cr, 0.42, 0.34, 0.58, 0.34, 0.58, 0.46);
    cairo_close_path(cr);
    p.fill(s.colours.steel.mix(Rgb{1, 1, 1}, 0.3));
    cairo_move_to(cr, 0.5, 0.37);
    cairo_curve_to(cr, 0.44, 0.28, 0.36, 0.3, 0.34, 0.24);
    p.stroke(s.colours.red, 0.035);
    heldMark(p, suit, 0.3, 0.42, 0.24, -0.3);
}

void re(const Pen& p, Suit suit) {
    cairo_t* cr = p.cr;
    const DeckStyle& s = p.s;
    // Throne behind him.
    roundedRectangle(cr, 0.2, 0.34, 0.6, 0.96, 0.08);
    p.fill(s.colours.frame.mix(s.colours.paper, 0.35));
    // Cloak, robe with an ermine hem and front.
    polygon(cr, {{0.35, 0.55}, {0.65, 0.55}, {0.84, 1.42}, {0.16, 1.42}});
    p.fill(s.colours.cloak);
    polygon(cr, {{0.4, 0.55}, {0.6, 0.55}, {0.7, 1.42}, {0.3, 1.42}});
    p.clothe(s.colours.robe);
    cairo_rectangle(cr, 0.28, 1.34, 0.44, 0.08);
    cairo_rectangle(cr, 0.46, 0.6, 0.08, 0.74);
    p.fill(Rgb{1, 1, 1});
    for (int i = 0; i < 6; ++i) {
        ellipse(cr, 0.5, 0.66 + i * 0.12, 0.01, 0.018);
        ellipse(cr, 0.33 + i * 0.07, 1.38, 0.01, 0.018);
    }
    setColour(cr, s.colours.ink);
    cairo_fill(cr);
    // A sceptre in the left hand.
    cairo_move_to(cr, 0.27, 0.62);
    cairo_line_to(cr, 0.23, 1.2);
    p.stroke(s.colours.gold.mix(s.colours.ink, 0.3), 0.03);
    ellipse(cr, 0.27, 0.6, 0.035, 0.035);
    p.fill(s.colours.gold);
    polygon(cr, {{0.38, 0.58}, {0.32, 0.6}, {0.25, 0.86}, {0.3, 0.88}});
    p.fill(s.colours.robe.mix(s.colours.ink, 0.15));
    ellipse(cr, 0.27, 0.88, 0.035, 0.035);
    p.fill(s.colours.skin);
    polygon(cr, {{0.62, 0.58}, {0.68, 0.6}, {0.7, 0.9}, {0.64, 0.92}});
    p.fill(s.colours.robe.mix(s.colours.ink, 0.15));
    head(p, 0.5, 0.42, 0.085, true);
    crown(p, 0.5, 0.34, 0.095, 0.11);
    heldMark(p, suit, 0.67, 0.94, 0.26, 0.1);
}

void donna(const Pen& p, Suit suit) {
    cairo_t* cr = p.cr;
    const DeckStyle& s = p.s;
    // Long hair falling behind the shoulders.
    ellipse(cr, 0.5, 0.5, 0.13, 0.19);
    p.fill(s.colours.hair);
    // Bell skirt, bodice and sleeves.
    cairo_move_to(cr, 0.42, 0.76);
    cairo_line_to(cr, 0.58, 0.76);
    cairo_curve_to(cr, 0.66, 1.0, 0.8, 1.3, 0.8, 1.46);
    cairo_line_to(cr, 0.2, 1.46);
    cairo_curve_to(cr, 0.2, 1.3, 0.34, 1.0, 0.42, 0.76);
    cairo_close_path(cr);
    p.clothe(s.colours.cloak);
    for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, 0.22 + i * 0.02, 1.38 - i * 0.1);
        cairo_line_to(cr, 0.78 - i * 0.02, 1.38 - i * 0.1);
        p.stroke(s.colours.gold, 0.02);
    }
    polygon(cr, {{0.4, 0.56}, {0.6, 0.56}, {0.58, 0.78}, {0.42, 0.78}});
    p.fill(s.colours.robe);
    polygon(cr, {{0.41, 0.58}, {0.35, 0.6}, {0.3, 0.84}, {0.36, 0.86}});
    polygon(cr, {{0.59, 0.58}, {0.65, 0.6}, {0.66, 0.76}, {0.6, 0.78}});
    p.fill(s.colours.robe.mix(s.colours.ink, 0.15));
    // A rose held up in the right hand.
    cairo_move_to(cr, 0.64, 0.76);
    cairo_curve_to(cr, 0.68, 0.66, 0.66, 0.58, 0.7, 0.5);
    p.stroke(s.colours.leaf.mix(Rgb::hex(0x2f8a3a), 0.8), 0.018);
    ellipse(cr, 0.7, 0.48, 0.04, 0.04);
    p.fill(s.colours.red);
    ellipse(cr, 0.64, 0.77, 0.032, 0.032);
    p.fill(s.colours.skin);
    head(p, 0.5, 0.42, 0.08, false);
    cairo_move_to(cr, 0.41, 0.44);
    cairo_curve_to(cr, 0.4, 0.3, 0.6, 0.3, 0.59, 0.44);
    cairo_curve_to(cr, 0.55, 0.35, 0.45, 0.35, 0.41, 0.44);
    cairo_close_path(cr);
    p.fill(s.colours.hair);
    crown(p, 0.5, 0.34, 0.07, 0.07);
    drawSuitMark(cr, s, suit, 0.5, 1.12, 0.22);
    ellipse(cr, 0.33, 0.87, 0.032, 0.032);
    p.fill(s.colours.skin);
}

void drawWhole(const Pen& pen, Figure figure, Suit suit) {
    switch (figure) {
        case Figure::Fante: fante(pen, suit); break;
        case Figure::Cavallo:
            if (pen.s.court == Court::French) {
                donna(pen, suit);
            } else {
                cavallo(pen, suit);
            }
            break;
        case Figure::Re: re(pen, suit); break;
    }
}

// The part of a figure a double-headed card shows, from above the head down
// to where the two halves meet: a page or a king to the hips, a knight to
// his horse's back, its head before him.
struct HalfWindow {
    double top;
    double bottom;
};
HalfWindow halfWindow(Figure figure) {
    switch (figure) {
        case Figure::Fante: return {0.2, 0.98};
        case Figure::Cavallo: return {0.3, 0.92};
        case Figure::Re: return {0.2, 1.0};
    }
    return {0.2, 1.0};
}

}  // namespace

void drawFigure(cairo_t* cr, const DeckStyle& style, Figure figure, Suit suit, double x, double y, double width,
                double height) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, width, height);
    cairo_clip(cr);
    if (style.pose == CourtPose::Standing) {
        // Fit the figure's box into the one given, centred, keeping its
        // shape. Figures keep within x 0.07 to 0.93 of their unit width.
        const double scale = std::min(width / 0.86, height / kTall);
        cairo_translate(cr, x + (width - scale) / 2.0, y + (height - scale * kTall) / 2.0);
        cairo_scale(cr, scale, scale);
        drawWhole(Pen{cr, style, 1.4 / scale}, figure, suit);
        cairo_restore(cr);
        return;
    }
    // Each half fills half the box, the lower one turned round the middle.
    const double half = height / 2.0;
    const HalfWindow window = halfWindow(figure);
    const double scale = std::min(width / 0.86, half / (window.bottom - window.top));
    for (int turn = 0; turn < 2; ++turn) {
        cairo_save(cr);
        if (turn == 1) {
            cairo_translate(cr, x + width / 2.0, y + half);
            cairo_rotate(cr, kPi);
            cairo_translate(cr, -(x + width / 2.0), -(y + half));
        }
        cairo_rectangle(cr, x, y, width, half);
        cairo_clip(cr);
        cairo_translate(cr, x + (width - scale) / 2.0, y + half - window.bottom * scale);
        cairo_scale(cr, scale, scale);
        drawWhole(Pen{cr, style, 1.4 / scale}, figure, suit);
        cairo_restore(cr);
    }
    // The line where the two halves meet, a little aslant as on the old
    // packs, on a strip of paper that keeps them apart.
    cairo_move_to(cr, x, y + half + 6);
    cairo_line_to(cr, x + width, y + half - 6);
    setColour(cr, style.colours.paper);
    cairo_set_line_width(cr, 6.0);
    cairo_stroke_preserve(cr);
    setColour(cr, style.colours.frame);
    cairo_set_line_width(cr, 1.8);
    cairo_stroke(cr);
    cairo_restore(cr);
}

}  // namespace card_art
