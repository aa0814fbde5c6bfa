/*
 * Draws the still pictures of a house ad, the banner and the interstitial, each on a canvas of its
 * own whose image is returned. Both paint background, cards, text, button and ad mark in that
 * order, because a later layer covers the ones before it. Positions and sizes are mostly fractions
 * of the picture's width and height, so one layout serves several sizes.
 */
#include "promo-art/ad_pictures.h"

#include <algorithm>

#include "card-art/canvas.h"
#include "promo-art/art_kit.h"

namespace promo_art {

engine::Image paintBanner(const PromotedApp& app, int width, int height) {
    card_art::Canvas canvas(width, height);
    cairo_t* cr = canvas.cr();
    const double w = width;
    const double h = height;
    paintBackground(cr, app, w, h);
    const double cardHeight = h * 0.86;
    paintCard(cr, app, 0, h * 0.42, h * 0.55, cardHeight, -12);
    paintCard(cr, app, 1, h * 0.78, h * 0.52, cardHeight, 8);
    // The caps keep the button from growing with a large banner: 970 x 90 gives 190 x 52 instead
    // of 232.8 x 55.8.
    const double buttonWidth = std::min(w * 0.24, 190.0);
    const double buttonHeight = std::min(h * 0.62, 52.0);
    callToAction(cr, "Gioca gratis", w - buttonWidth / 2 - h * 0.2, h / 2, buttonWidth, buttonHeight);
    const double textLeft = h * 1.35;
    // The room between the cards and the button, less a gap: at 320 x 50 it is 320 - 67.5 - 76.8 -
    // 22.5 = 153.2 pixels.
    const double textWidth = w - textLeft - buttonWidth - h * 0.45;
    const bool roomForTagline = h >= 60 && w >= 468;
    if (roomForTagline) {
        leftText(cr, app.name, textLeft, h * 0.36, h * 0.3, true, kCream, textWidth);
        leftText(cr, app.tagline, textLeft, h * 0.7, h * 0.2, false, kGold, textWidth);
    } else {
        leftText(cr, app.name, textLeft, h * 0.5, h * 0.34, true, kCream, textWidth);
    }
    adMark(cr, std::max(8.0, h * 0.14));
    return canvas.image();
}

engine::Image paintInterstitial(const PromotedApp& app, int width, int height) {
    card_art::Canvas canvas(width, height);
    cairo_t* cr = canvas.cr();
    const double w = width;
    const double h = height;
    paintBackground(cr, app, w, h);
    const double cardHeight = h * 0.52;
    paintCard(cr, app, 0, w * 0.66, h * 0.52, cardHeight, -14);
    paintCard(cr, app, 2, w * 0.86, h * 0.52, cardHeight, 14);
    // Card 1 is painted last so that it lies over the two tilted cards beside it.
    paintCard(cr, app, 1, w * 0.76, h * 0.47, cardHeight, 0);
    const double textCentre = w * 0.28;
    centredText(cr, app.name, textCentre, h * 0.36, h * 0.085, true, kCream, w * 0.44);
    centredText(cr, app.tagline, textCentre, h * 0.48, h * 0.042, false, kGold, w * 0.5);
    callToAction(cr, "Gioca gratis", textCentre, h * 0.66, w * 0.24, h * 0.1);
    adMark(cr, h * 0.028);
    return canvas.image();
}

}  // namespace promo_art
