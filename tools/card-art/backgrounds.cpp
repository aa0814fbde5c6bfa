/*
 * Paints the two pictures that lie under the cards, the backdrop and the felt, in one of four
 * colour sets. Both painters take the same path: a radial shade covers the canvas, line work goes
 * over it, the canvas is turned into an image, and grain is added to that image last. Grain works
 * on the finished image's pixels and not on the Cairo surface, so it has to follow the conversion.
 * Nothing here is random, so an index gives the same pixels on each run.
 */
#include "card-art/backgrounds.h"

#include <array>
#include <cassert>
#include <cstdint>

#include "card-art/canvas.h"

namespace card_art {
namespace {

constexpr int kBackdropWidth = 960;
constexpr int kBackdropHeight = 540;
constexpr int kFeltWidth = 1024;
constexpr int kFeltHeight = 720;

struct TableColours {
    Rgb felt;
    Rgb backdrop;
    Rgb trim;
};

// 0 navy, 1 the classic green (the first table a player sees), 2 wine red,
// 3 slate grey.
const TableColours& colours(int index) {
    static const std::array<TableColours, 4> tables{{
        {Rgb::hex(0x1f3f73), Rgb::hex(0x1a1410), Rgb::hex(0xd8b25a)},
        {Rgb::hex(0x1f6b3a), Rgb::hex(0x3b2414), Rgb::hex(0xe0c078)},
        {Rgb::hex(0x6e1a2a), Rgb::hex(0x1e1a22), Rgb::hex(0xd9a441)},
        {Rgb::hex(0x3c4650), Rgb::hex(0x121416), Rgb::hex(0xb9c2cc)},
    }};
    // An NDEBUG build drops this check, so callers must keep the index within 0 to 3.
    assert(index >= 0 && index < 4);
    return tables[static_cast<std::size_t>(index)];
}

// The outer radius just passes the corners: on the felt it is 0.62 * 1024, about 635, and a corner
// lies about 626 from the centre. Corners therefore come close to `edge` without a flat ring of it
// showing.
void radialShade(cairo_t* cr, int width, int height, Rgb centre, Rgb edge) {
    cairo_pattern_t* shade =
        cairo_pattern_create_radial(width / 2.0, height / 2.0, height * 0.1, width / 2.0, height / 2.0, width * 0.62);
    cairo_pattern_add_color_stop_rgb(shade, 0, centre.r, centre.g, centre.b);
    cairo_pattern_add_color_stop_rgb(shade, 1, edge.r, edge.g, edge.b);
    cairo_set_source(cr, shade);
    cairo_paint(cr);
    cairo_pattern_destroy(shade);
}

// A faint grain, the same on every build: felt and wood are never flat.
void grain(engine::Image& image, int strength, std::uint32_t seed) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Unsigned arithmetic wraps on overflow by definition, so the hash is the same on any
            // platform.
            std::uint32_t h =
                static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u ^ seed;
            h ^= h >> 13;
            h *= 0x5bd1e995u;
            h ^= h >> 15;
            // With strength 3 the remainder is 0 to 6, so delta is -3 to 3. One delta serves the
            // three channels, which changes brightness and hardly the hue.
            const int delta = static_cast<int>(h % static_cast<std::uint32_t>(2 * strength + 1)) - strength;
            engine::Rgba p = image.pixel(x, y);
            const auto shift = [delta](std::uint8_t c) {
                const int v = c + delta;
                return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
            };
            image.setPixel(x, y, {shift(p.r), shift(p.g), shift(p.b), p.a});
        }
    }
}

}  // namespace

engine::Image paintBackdrop(int index) {
    const TableColours& c = colours(index);
    Canvas canvas(kBackdropWidth, kBackdropHeight);
    cairo_t* cr = canvas.cr();
    radialShade(cr, kBackdropWidth, kBackdropHeight, c.backdrop.mix(Rgb{1, 1, 1}, 0.12), c.backdrop.mix(Rgb{}, 0.5));
    // Wood planks or a damask of lozenges, faintly.
    for (int y = 0; y < kBackdropHeight; y += 36) {
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, kBackdropWidth, y);
    }
    setColour(cr, Rgb{}, 0.25);
    cairo_set_line_width(cr, 2.0);
    cairo_stroke(cr);
    for (int y = 18; y < kBackdropHeight; y += 72) {
        // Odd rows start half a step in: y = 18 gives row 0 and x = 0, y = 90 gives row 1 and x =
        // 60.
        for (int x = (y / 72 % 2) * 60; x < kBackdropWidth; x += 120) {
            lozenge(cr, x, y, 7, 10);
        }
    }
    setColour(cr, c.trim, 0.12);
    cairo_fill(cr);
    engine::Image image = canvas.image();
    grain(image, 3, 0x9e3779b9u + static_cast<std::uint32_t>(index));
    return image;
}

engine::Image paintFelt(int index) {
    const TableColours& c = colours(index);
    Canvas canvas(kFeltWidth, kFeltHeight);
    cairo_t* cr = canvas.cr();
    radialShade(cr, kFeltWidth, kFeltHeight, c.felt.mix(Rgb{1, 1, 1}, 0.14), c.felt.mix(Rgb{}, 0.35));
    // A stitched seam round the edge and a thin gilt rule inside it.
    cairo_rectangle(cr, 18, 18, kFeltWidth - 36, kFeltHeight - 36);
    const double dashes[] = {10.0, 6.0};
    // The canvas uses round caps, which add a pixel to both ends of a dash, so the gaps of 6 show
    // as about 4.
    cairo_set_dash(cr, dashes, 2, 0);
    setColour(cr, c.felt.mix(Rgb{1, 1, 1}, 0.35));
    cairo_set_line_width(cr, 2.0);
    cairo_stroke(cr);
    // Dashes stay set on the context, so without this the gilt rule would be dashed too.
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_rectangle(cr, 30, 30, kFeltWidth - 60, kFeltHeight - 60);
    setColour(cr, c.trim, 0.5);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    engine::Image image = canvas.image();
    grain(image, 4, 0x85ebca6bu + static_cast<std::uint32_t>(index));
    return image;
}

}  // namespace card_art
