#pragma once

#include <string>

#include <cairo.h>

#include "card-art/canvas.h"
#include "engine/image.h"
#include "promo-art/promoted_apps.h"

// What every picture and video frame of the house ads is drawn with.
namespace promo_art {

// The app's background: a diagonal from its dark colour to its light one,
// with a soft light in the upper left.
void paintBackground(cairo_t* cr, const PromotedApp& app, double width, double height);
// One of the app's three cards, its centre at (x, y), `height` pixels tall,
// turned by `degrees`, at `alpha`.
void paintCard(cairo_t* cr, const PromotedApp& app, int which, double x, double y, double height, double degrees,
               double alpha = 1.0);
// Text centred on (x, y) (the middle of its capitals), `size` pixels,
// shrunk to fit `maxWidth` when it is wider. Returns the width drawn.
double centredText(cairo_t* cr, const std::string& text, double x, double y, double size, bool bold,
                   card_art::Rgb colour, double maxWidth, double alpha = 1.0);
// Text starting at x, its capitals centred on y; returns the width drawn.
double leftText(cairo_t* cr, const std::string& text, double x, double y, double size, bool bold, card_art::Rgb colour,
                double maxWidth);
// A gold button with dark text, centred on (x, y).
void callToAction(cairo_t* cr, const std::string& caption, double x, double y, double width, double height,
                  double alpha = 1.0);
// The small "Annuncio" mark in the top left corner that every ad carries.
void adMark(cairo_t* cr, double size);

// Frees the card faces kept for drawing and the font caches; call once
// everything is drawn.
void releaseArt();

inline constexpr card_art::Rgb kGold = card_art::Rgb::hex(0xf2c447);
inline constexpr card_art::Rgb kInk = card_art::Rgb::hex(0x1a140c);
inline constexpr card_art::Rgb kCream = card_art::Rgb::hex(0xf7f1e1);

}  // namespace promo_art
