/*
 * Paints a card's face in layers inside paintCard: the border, then pips for values up to 7 or a
 * court figure in a panel, then the corner indices, which must come last to lie on top.
 */
#include "card-art/card_face.h"

#include "card-art/borders.h"
#include "card-art/card_shape.h"
#include "card-art/corner_index.h"
#include "card-art/figures.h"
#include "card-art/pip_layouts.h"
#include "card-art/suit_marks.h"

namespace card_art {
namespace {

void pips(cairo_t* cr, const DeckStyle& s, Suit suit, int value) {
    for (const Pip& pip : pipLayout(s, suit, value)) drawSuitMark(cr, s, suit, pip.x, pip.y, pip.height, pip.angle);
}

// The court cards stand in a panel inside the frame; the corner indices
// then cover two of its corners.
void figurePanel(cairo_t* cr, const DeckStyle& s, Suit suit, int value) {
    const double inset = borderInset(s) + 3.0;
    const double x = inset, y = inset, pw = cardWidth() - 2 * inset, ph = cardHeight() - 2 * inset;
    roundedRectangle(cr, x, y, pw, ph, 8);
    fillAndStroke(cr, s.colours.paper.mix(s.colours.frame, 0.12), s.colours.frame, 1.5);
    // Anything but 8 or 9 becomes a king here, so the caller must keep 1 to 7 out.
    const Figure figure = value == 8 ? Figure::Fante : value == 9 ? Figure::Cavallo : Figure::Re;
    drawFigure(cr, s, figure, suit, x + 6, y + 8, pw - 12, ph - 16);
}

}  // namespace

engine::Image paintFace(int deck, int fileIndex) {
    const DeckStyle& s = deckStyle(deck);
    // Index 23 gives suit 2 and value 4. The cast relies on Suit being numbered in file order.
    const auto suit = static_cast<Suit>(fileIndex / 10);
    const int value = fileIndex % 10 + 1;
    return paintCard(s, s.colours.paper, [&](cairo_t* cr) {
        drawBorder(cr, s, suit);
        if (value <= 7) {
            pips(cr, s, suit, value);
        } else {
            figurePanel(cr, s, suit, value);
        }
        drawCornerIndices(cr, s, suit, value);
    });
}

}  // namespace card_art
