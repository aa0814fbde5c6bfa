#include "card-art/card_face.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/picture.h"
#include "card-art/figures.h"
#include "card-art/suit_marks.h"
#include "table/card_size.h"

namespace card_art {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kCorner = 12.0;

struct Pip {
    double x;  // fractions of the card's width and height
    double y;
};

struct Layout {
    std::vector<Pip> pips;
    double height;  // of one mark, in pixels
};

// Where the marks of the values 1 to 7 go when they are round (coins,
// cups, every French suit).
Layout roundLayout(int value, bool french) {
    const double l = french ? 0.3 : 0.32;
    const double r = 1.0 - l;
    switch (value) {
        case 1: return {{{0.5, 0.5}}, french ? 100.0 : 130.0};
        case 2: return {{{0.5, 0.25}, {0.5, 0.75}}, french ? 52.0 : 80.0};
        case 3: return {{{0.5, 0.2}, {0.5, 0.5}, {0.5, 0.8}}, french ? 50.0 : 66.0};
        case 4: return {{{l, 0.25}, {r, 0.25}, {l, 0.75}, {r, 0.75}}, french ? 50.0 : 68.0};
        case 5: return {{{l, 0.22}, {r, 0.22}, {0.5, 0.5}, {l, 0.78}, {r, 0.78}}, french ? 48.0 : 62.0};
        case 6: return {{{l, 0.2}, {r, 0.2}, {l, 0.5}, {r, 0.5}, {l, 0.8}, {r, 0.8}}, french ? 46.0 : 60.0};
        default:
            if (french) return {{{l, 0.2}, {r, 0.2}, {0.5, 0.35}, {l, 0.5}, {r, 0.5}, {l, 0.8}, {r, 0.8}}, 44.0};
            return {{{0.5, 0.17}, {l, 0.39}, {r, 0.39}, {l, 0.61}, {r, 0.61}, {l, 0.83}, {r, 0.83}}, 52.0};
    }
}

// Swords and clubs of the Italian decks lie crossed, as the old patterns
// lay them: one mark upright, a crossed pair or a sheaf of three; from four
// on, two bundles one above the other, so the count reads at a glance.
struct Bundle {
    int count;
    double y;       // fraction of the card's height
    double height;  // of one mark, in pixels
};

std::vector<Bundle> bundles(int value) {
    switch (value) {
        case 1: return {{1, 0.5, 230.0}};
        case 2: return {{2, 0.5, 212.0}};
        case 3: return {{3, 0.5, 212.0}};
        case 4: return {{2, 0.29, 128.0}, {2, 0.71, 128.0}};
        case 5: return {{2, 0.29, 128.0}, {3, 0.71, 128.0}};
        case 6: return {{3, 0.29, 128.0}, {3, 0.71, 128.0}};
        default: return {{3, 0.29, 128.0}, {4, 0.71, 128.0}};
    }
}

std::vector<double> crossing(int count) {
    switch (count) {
        case 1: return {0.0};
        case 2: return {-0.42, 0.42};
        case 3: return {-0.5, 0.0, 0.5};
        default: return {-0.62, -0.22, 0.22, 0.62};
    }
}

std::string cornerLabel(int value, bool french) {
    if (!french) return std::to_string(value);
    static const std::array<const char*, 10> labels{"A", "2", "3", "4", "5", "6", "7", "J", "Q", "K"};
    return labels[static_cast<std::size_t>(value - 1)];
}

void cardShape(cairo_t* cr) { roundedRectangle(cr, 0.5, 0.5, cardWidth() - 1.0, cardHeight() - 1.0, kCorner); }

void border(cairo_t* cr, const DeckStyle& s) {
    const double w = cardWidth();
    const double h = cardHeight();
    switch (s.border) {
        case Border::DoubleRule:
            roundedRectangle(cr, 7, 7, w - 14, h - 14, 8);
            setColour(cr, s.frame);
            cairo_set_line_width(cr, 2.6);
            cairo_stroke(cr);
            roundedRectangle(cr, 11.5, 11.5, w - 23, h - 23, 6);
            setColour(cr, s.frameAccent);
            cairo_set_line_width(cr, 1.0);
            cairo_stroke(cr);
            break;
        case Border::Band:
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            roundedRectangle(cr, 5, 5, w - 10, h - 10, 9);
            roundedRectangle(cr, 14, 14, w - 28, h - 28, 5);
            setColour(cr, s.frame);
            cairo_fill(cr);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
            roundedRectangle(cr, 15.5, 15.5, w - 31, h - 31, 4);
            setColour(cr, s.frameAccent);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
            // Gilt studs in the band's middle, one per side.
            for (const auto& [x, y] : std::array<std::pair<double, double>, 4>{
                     {{w / 2, 9.5}, {w / 2, h - 9.5}, {9.5, h / 2}, {w - 9.5, h / 2}}}) {
                cairo_arc(cr, x, y, 2.6, 0, 2 * kPi);
                setColour(cr, s.frameAccent);
                cairo_fill(cr);
            }
            break;
        case Border::Thin:
            roundedRectangle(cr, 7, 7, w - 14, h - 14, 7);
            setColour(cr, s.frame);
            cairo_set_line_width(cr, s.french ? 1.0 : 2.0);
            cairo_stroke(cr);
            if (!s.french) {
                // Small gilt lozenges at the middle of each side.
                for (const auto& [x, y] : std::array<std::pair<double, double>, 4>{
                         {{w / 2, 7}, {w / 2, h - 7}, {7, h / 2}, {w - 7, h / 2}}}) {
                    lozenge(cr, x, y, 4, 4);
                    fillAndStroke(cr, s.frameAccent, s.frame, 1.0);
                }
            }
            break;
    }
}

// The value in the top-left corner and, turned round, in the bottom-right;
// the French deck adds its small suit mark under the letter.
void cornerIndices(cairo_t* cr, const DeckStyle& s, Suit suit, int value) {
    const std::string label = cornerLabel(value, s.french);
    const bool redFrench = s.french && (suit == Suit::Denari || suit == Suit::Coppe);
    const double inset = s.border == Border::Band ? 27.0 : 22.0;
    for (int turn = 0; turn < 2; ++turn) {
        cairo_save(cr);
        if (turn == 1) {
            cairo_translate(cr, cardWidth(), cardHeight());
            cairo_rotate(cr, kPi);
        }
        cairo_select_font_face(cr, s.french ? "DejaVu Sans" : "DejaVu Serif", CAIRO_FONT_SLANT_NORMAL,
                               CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, s.french ? 24.0 : 21.0);
        cairo_text_extents_t extents;
        cairo_text_extents(cr, label.c_str(), &extents);
        cairo_move_to(cr, inset - extents.width / 2.0 - extents.x_bearing, inset + 16.0);
        setColour(cr, s.french ? (redFrench ? s.red : s.ink) : s.frame.mix(s.ink, 0.25));
        cairo_show_text(cr, label.c_str());
        cairo_new_path(cr);  // show_text leaves the current point behind
        if (s.french) drawSuitMark(cr, s, suit, inset, inset + 32.0, 16.0);
        cairo_restore(cr);
    }
}

void pips(cairo_t* cr, const DeckStyle& s, Suit suit, int value) {
    const double w = cardWidth();
    const double h = cardHeight();
    const bool longMarks = !s.french && (suit == Suit::Spade || suit == Suit::Bastoni);
    if (longMarks) {
        for (const Bundle& bundle : bundles(value)) {
            for (const double angle : crossing(bundle.count)) {
                drawSuitMark(cr, s, suit, w / 2, bundle.y * h, bundle.height, angle);
            }
        }
        return;
    }
    const Layout layout = roundLayout(value, s.french);
    for (const Pip& pip : layout.pips) {
        // French pips below the middle stand upside down, as on any pack.
        const double angle = s.french && pip.y > 0.5 ? kPi : 0.0;
        drawSuitMark(cr, s, suit, pip.x * w, pip.y * h, layout.height, angle);
    }
}

void figurePanel(cairo_t* cr, const DeckStyle& s, Suit suit, int value) {
    const double x = 36, y = 22, pw = cardWidth() - 72.0, ph = cardHeight() - 44.0;
    roundedRectangle(cr, x, y, pw, ph, 8);
    fillAndStroke(cr, s.paper.mix(s.frame, 0.12), s.frame, 1.5);
    const Figure figure = value == 8 ? Figure::Fante : value == 9 ? Figure::Cavallo : Figure::Re;
    drawFigure(cr, s, figure, suit, x + 4, y + 6, pw - 8, ph - 10);
}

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
            setColour(cr, s.backPattern, 0.75);
            cairo_set_line_width(cr, 1.6);
            cairo_stroke(cr);
            break;
        case Back::Diamonds:
            for (double y = 12; y < h; y += 18.0) {
                for (double x = 12 + (static_cast<int>(y / 18.0) % 2) * 9.0; x < w; x += 18.0) {
                    lozenge(cr, x, y, 4, 5);
                }
            }
            setColour(cr, s.backPattern);
            cairo_fill(cr);
            break;
        case Back::Sunburst:
            for (int i = 0; i < 36; i += 2) {
                cairo_move_to(cr, w / 2, h / 2);
                cairo_arc(cr, w / 2, h / 2, h, i * kPi / 18, (i + 1) * kPi / 18);
                cairo_close_path(cr);
            }
            setColour(cr, s.backField.mix(s.backPattern, 0.3));
            cairo_fill(cr);
            break;
        case Back::Checks:
            for (double y = 12; y < h; y += 7.0) {
                for (double x = 12 + (static_cast<int>((y - 12) / 7.0) % 2) * 7.0; x < w; x += 14.0) {
                    cairo_rectangle(cr, x, y, 7, 7);
                }
            }
            setColour(cr, s.backField.mix(s.backPattern, 0.18));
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
            fillAndStroke(cr, s.backPattern, s.ink, 2.0);
            drawSuitMark(cr, s, Suit::Denari, cx, cy, 60);
            break;
        case Back::Diamonds:
            ellipse(cr, cx, cy, 48, 66);
            fillAndStroke(cr, s.paper, s.backPattern, 4.0);
            for (int i = 0; i < 12; ++i) {
                const double a = i * kPi / 6;
                const double inner = i % 2 ? 12.0 : 8.0;
                cairo_move_to(cr, cx + inner * std::cos(a - 0.3), cy + inner * std::sin(a - 0.3));
                cairo_line_to(cr, cx + 34 * std::cos(a), cy + 34 * std::sin(a));
                cairo_line_to(cr, cx + inner * std::cos(a + 0.3), cy + inner * std::sin(a + 0.3));
            }
            cairo_close_path(cr);
            fillAndStroke(cr, s.backPattern, s.backField, 1.2);
            break;
        case Back::Sunburst:
            cairo_arc(cr, cx, cy, 40, 0, 2 * kPi);
            fillAndStroke(cr, s.backPattern, s.ink, 2.0);
            cairo_arc(cr, cx, cy, 30, 0, 2 * kPi);
            setColour(cr, s.backField);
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
            setColour(cr, s.red);
            cairo_set_line_width(cr, 5.0);
            cairo_stroke(cr);
            cairo_arc(cr, cx, cy, 6, 0, 2 * kPi);
            fillAndStroke(cr, s.backPattern, s.red, 1.5);
            break;
        case Back::Checks:
            roundedRectangle(cr, 22, 22, cardWidth() - 44.0, cardHeight() - 44.0, 4);
            setColour(cr, s.backPattern);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
            lozenge(cr, cx, cy, 32, 48);
            fillAndStroke(cr, s.backPattern, s.backField.mix(s.ink, 0.3), 2.0);
            lozenge(cr, cx, cy, 20, 30);
            setColour(cr, s.backField);
            cairo_fill(cr);
            break;
    }
}

// A card's rounded shape filled with `ground`, `inside` drawn clipped to
// it, and a fine edge round it; outside the corners stays see-through.
template <class Inside>
engine::Image paintCard(const DeckStyle& s, Rgb ground, Inside inside) {
    Canvas canvas(cardWidth(), cardHeight());
    cairo_t* cr = canvas.cr();
    cardShape(cr);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    setColour(cr, ground);
    cairo_fill(cr);
    inside(cr);
    cairo_restore(cr);
    cardShape(cr);
    setColour(cr, s.ink, 0.6);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    return canvas.image();
}

}  // namespace

int cardWidth() {
    return static_cast<int>(std::lround(scopa::kLarghezzaCarta * engine::Picture::kPixelsPerUnit));
}

int cardHeight() {
    return static_cast<int>(std::lround(scopa::kAltezzaCarta * engine::Picture::kPixelsPerUnit));
}

engine::Image paintFace(int deck, int fileIndex) {
    const DeckStyle& s = deckStyle(deck);
    const auto suit = static_cast<Suit>(fileIndex / 10);
    const int value = fileIndex % 10 + 1;
    return paintCard(s, s.paper, [&](cairo_t* cr) {
        border(cr, s);
        if (value <= 7) {
            pips(cr, s, suit, value);
        } else {
            figurePanel(cr, s, suit, value);
        }
        cornerIndices(cr, s, suit, value);
    });
}

engine::Image paintBack(int deck) {
    const DeckStyle& s = deckStyle(deck);
    // A margin of plain paper round the pattern, as printed packs have, so
    // that a back stands out on any felt, its own colour's included.
    return paintCard(s, s.paper, [&](cairo_t* cr) {
        roundedRectangle(cr, 6, 6, cardWidth() - 12.0, cardHeight() - 12.0, 8);
        setColour(cr, s.backField);
        cairo_fill(cr);
        backPattern(cr, s);
        roundedRectangle(cr, 9.5, 9.5, cardWidth() - 19.0, cardHeight() - 19.0, 6);
        setColour(cr, s.backPattern);
        cairo_set_line_width(cr, 2.0);
        cairo_stroke(cr);
        backMedallion(cr, s);
    });
}

}  // namespace card_art
