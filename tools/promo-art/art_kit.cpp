/*
 * Holds the drawing steps that the still pictures and the video frames share: background, tilted
 * cards, fitted text, button and ad mark. The painters work on the caller's Cairo context and keep
 * nothing between calls except the card faces, which are converted once and held in a map for the
 * whole process. Text passes through two steps, first fitted to its width, which also sets the
 * font, then shown with that font. releaseArt empties the map, so it belongs after the last
 * drawing.
 */
#include "promo-art/art_kit.h"

#include <algorithm>
#include <map>
#include <numbers>
#include <vector>

#include <fontconfig/fontconfig.h>

#include "card-art/card_face.h"

namespace promo_art {
namespace {

// The map owns its surfaces: cardSurface hands out borrowed pointers that callers must not
// destroy, and releaseArt frees them. There is no lock, so drawing cards belongs on one thread.
std::map<int, cairo_surface_t*>& cardSurfaces() {
    static std::map<int, cairo_surface_t*> surfaces;
    return surfaces;
}

// A card face as a Cairo surface, drawn once per face.
cairo_surface_t* cardSurface(int fileIndex) {
    // A video paints the same three faces in each frame, so without this lookup every frame would
    // repeat the pixel conversion below.
    std::map<int, cairo_surface_t*>& surfaces = cardSurfaces();
    if (auto it = surfaces.find(fileIndex); it != surfaces.end()) return it->second;
    const engine::Image face = card_art::paintFace(0, fileIndex);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, face.width(), face.height());
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < face.height(); ++y) {
        // Rows are found by the stride, in bytes, because Cairo may pad a row beyond width x 4.
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < face.width(); ++x) {
            const engine::Rgba p = face.pixel(x, y);
            // ARGB32 wants colours already multiplied by their alpha: a channel of 200 at alpha
            // 128 is stored as 200 * 128 / 255 = 100. Unmultiplied values would make soft edges
            // too bright.
            const auto premultiply = [&](std::uint8_t c) { return static_cast<std::uint32_t>(c * p.a / 255); };
            row[x] = (std::uint32_t{p.a} << 24) | (premultiply(p.r) << 16) | (premultiply(p.g) << 8) | premultiply(p.b);
        }
    }
    // Cairo must be told that the pixels were written behind its back, or it may go on using what
    // it knew of the surface before.
    cairo_surface_mark_dirty(surface);
    surfaces.emplace(fileIndex, surface);
    return surface;
}

void setFont(cairo_t* cr, double size, bool bold) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
}

// The size at which `text` is at most `maxWidth` wide, and that width.
double fittedSize(cairo_t* cr, const std::string& text, double size, bool bold, double maxWidth, double& width) {
    setFont(cr, size, bold);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    // A text of 300 pixels with room for 150 is halved in size. It is then measured again, since
    // font hinting can keep the width from scaling exactly. The test against zero keeps an empty
    // text out of the division.
    if (extents.x_advance > maxWidth && extents.x_advance > 0) {
        size *= maxWidth / extents.x_advance;
        setFont(cr, size, bold);
        cairo_text_extents(cr, text.c_str(), &extents);
    }
    width = extents.x_advance;
    return size;
}

// Draws with whatever font the context holds, so fittedSize or setFont must have run just before.
void showText(cairo_t* cr, const std::string& text, double x, double baseline, card_art::Rgb colour, double alpha) {
    card_art::setColour(cr, colour, alpha);
    cairo_move_to(cr, x, baseline);
    cairo_show_text(cr, text.c_str());
    cairo_new_path(cr);  // show_text leaves the current point behind
}

}  // namespace

void releaseArt() {
    // The faces go first, because Cairo's static data may be reset only when no Cairo object is
    // alive any more. Clearing the map afterwards leaves no dangling pointers and makes a second
    // call find nothing to destroy.
    for (auto& [index, surface] : cardSurfaces()) cairo_surface_destroy(surface);
    cardSurfaces().clear();
    // Drop the font caches too, so that leak checkers see only our own memory.
    cairo_debug_reset_static_data();
    FcFini();
}

void paintBackground(cairo_t* cr, const PromotedApp& app, double width, double height) {
    cairo_pattern_t* diagonal = cairo_pattern_create_linear(0, 0, width, height);
    cairo_pattern_add_color_stop_rgb(diagonal, 0, app.dark.r, app.dark.g, app.dark.b);
    cairo_pattern_add_color_stop_rgb(diagonal, 1, app.light.r, app.light.g, app.light.b);
    cairo_set_source(cr, diagonal);
    cairo_paint(cr);
    // The context holds its own reference to its source, so ours can be dropped here.
    cairo_pattern_destroy(diagonal);
    // At 1280 x 720 the glow is centred on (256, 72) and fades to nothing 896 pixels away.
    const double radius = std::max(width, height) * 0.7;
    cairo_pattern_t* glow = cairo_pattern_create_radial(width * 0.2, height * 0.1, 0, width * 0.2, height * 0.1, radius);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 1, 0.18);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 1, 1, 0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
}

void paintCard(cairo_t* cr, const PromotedApp& app, int which, double x, double y, double height, double degrees,
               double alpha) {
    // `which` indexes the app's three cards unchecked, so it must be 0, 1 or 2.
    cairo_surface_t* face = cardSurface(app.cards[which]);
    const double scale = height / cairo_image_surface_get_height(face);
    cairo_save(cr);
    // With the origin moved to the card's centre, the turn and the scaling happen about that
    // centre. From here on lengths are in the face's own pixels, the shadow's offset included: at
    // scale 0.5 its 6 and 8 become 3 and 4.
    cairo_translate(cr, x, y);
    cairo_rotate(cr, degrees * std::numbers::pi / 180.0);
    cairo_scale(cr, scale, scale);
    const double w = cairo_image_surface_get_width(face);
    const double h = cairo_image_surface_get_height(face);
    // A soft shadow under the card.
    card_art::roundedRectangle(cr, -w / 2 + 6, -h / 2 + 8, w, h, 14);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.28 * alpha);
    cairo_fill(cr);
    cairo_set_source_surface(cr, face, -w / 2, -h / 2);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

double centredText(cairo_t* cr, const std::string& text, double x, double y, double size, bool bold,
                   card_art::Rgb colour, double maxWidth, double alpha) {
    double width = 0;
    const double fitted = fittedSize(cr, text, size, bold, maxWidth, width);
    // The baseline lies 0.36 of the fitted size below y, 36 pixels at size 100, which puts the
    // middle of the capitals on y. Using the fitted size keeps a shrunk text centred too.
    showText(cr, text, x - width / 2, y + fitted * 0.36, colour, alpha);
    return width;
}

double leftText(cairo_t* cr, const std::string& text, double x, double y, double size, bool bold, card_art::Rgb colour,
                double maxWidth) {
    double width = 0;
    const double fitted = fittedSize(cr, text, size, bold, maxWidth, width);
    showText(cr, text, x, y + fitted * 0.36, colour, 1.0);
    return width;
}

void callToAction(cairo_t* cr, const std::string& caption, double x, double y, double width, double height,
                  double alpha) {
    // A corner radius of half the height rounds the ends into half circles.
    card_art::roundedRectangle(cr, x - width / 2, y - height / 2, width, height, height / 2);
    card_art::setColour(cr, kGold, alpha);
    cairo_fill(cr);
    centredText(cr, caption, x, y, height * 0.46, true, kInk, width * 0.86, alpha);
}

void adMark(cairo_t* cr, double size) {
    const std::string mark = "Annuncio";
    setFont(cr, size, true);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, mark.c_str(), &extents);
    // The box follows the measured word with 0.4 of the size as padding on each side. At size 10
    // it is 15 pixels high, with the text's baseline at 13.
    card_art::roundedRectangle(cr, 2, 2, extents.x_advance + size * 0.8, size * 1.5, size * 0.3);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.55);
    cairo_fill(cr);
    showText(cr, mark, 2 + size * 0.4, 2 + size * 1.1, kCream, 1.0);
}

}  // namespace promo_art
