/*
 * Wraps a Cairo image surface as a canvas and adds the small path and colour helpers that drawing
 * code shares. The path helpers only add to the current path; nothing shows until the caller fills
 * or strokes it, so several shapes can be painted in one go.
 */
#include "card-art/canvas.h"

#include <numbers>

namespace card_art {

void setColour(cairo_t* cr, Rgb colour, double alpha) {
    cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, alpha);
}

void fillAndStroke(cairo_t* cr, Rgb fill, Rgb ink, double lineWidth) {
    setColour(cr, fill);
    cairo_fill_preserve(cr);
    setColour(cr, ink);
    cairo_set_line_width(cr, lineWidth);
    cairo_stroke(cr);
}

void roundedRectangle(cairo_t* cr, double x, double y, double width, double height, double radius) {
    constexpr double quarter = std::numbers::pi / 2.0;
    // Starting a sub-path keeps Cairo from drawing a line from an earlier point to the first arc.
    // The straight sides need no calls, as Cairo joins one arc's end to the next arc's start.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + width - radius, y + radius, radius, -quarter, 0.0);
    cairo_arc(cr, x + width - radius, y + height - radius, radius, 0.0, quarter);
    cairo_arc(cr, x + radius, y + height - radius, radius, quarter, 2.0 * quarter);
    cairo_arc(cr, x + radius, y + radius, radius, 2.0 * quarter, 3.0 * quarter);
    cairo_close_path(cr);
}

void lozenge(cairo_t* cr, double x, double y, double halfWidth, double halfHeight) {
    cairo_move_to(cr, x, y - halfHeight);
    cairo_line_to(cr, x + halfWidth, y);
    cairo_line_to(cr, x, y + halfHeight);
    cairo_line_to(cr, x - halfWidth, y);
    cairo_close_path(cr);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry, double angle) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
    // Points are transformed as they are added, so the ellipse survives the restore, and a later
    // stroke has an even width instead of one stretched by rx and ry.
    cairo_restore(cr);
}

// The context is made from the surface, so `surface_` must stay declared before `cr_`.
Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

engine::Image Canvas::image() {
    // Cairo may still hold pending drawing; the pixels may be read directly only after a flush.
    cairo_surface_flush(surface_);
    return engine::Image::fromPremultipliedArgb32(cairo_image_surface_get_data(surface_), width_, height_,
                                                  static_cast<std::size_t>(cairo_image_surface_get_stride(surface_)));
}

}  // namespace card_art
