#pragma once

#include <cairo.h>

#include "engine/image.h"

namespace card_art {

// A colour with components from 0 to 1.
struct Rgb {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;

    // 0xRRGGBB.
    static constexpr Rgb hex(unsigned value) {
        return {((value >> 16) & 0xff) / 255.0, ((value >> 8) & 0xff) / 255.0, (value & 0xff) / 255.0};
    }
    // Part of the way towards `other`, 0 staying here and 1 arriving there.
    Rgb mix(Rgb other, double amount) const {
        return {r + (other.r - r) * amount, g + (other.g - g) * amount, b + (other.b - b) * amount};
    }
};

void setColour(cairo_t* cr, Rgb colour, double alpha = 1.0);
// Fills the current path with `fill` and outlines it with `ink`.
void fillAndStroke(cairo_t* cr, Rgb fill, Rgb ink, double lineWidth);
void roundedRectangle(cairo_t* cr, double x, double y, double width, double height, double radius);
// Adds a lozenge centred on (x, y) to the path, its points `halfWidth` and
// `halfHeight` from the centre.
void lozenge(cairo_t* cr, double x, double y, double halfWidth, double halfHeight);
// Adds an ellipse centred on (cx, cy) to the path as a sub-path of its own,
// its radii `rx` across and `ry` down, turned by `angle`.
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry, double angle = 0.0);

// One drawing surface of 32-bit pixels with alpha, drawn with Cairo, made
// into an image with straight alpha when finished.
class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    int width() const { return width_; }
    int height() const { return height_; }
    engine::Image image();

private:
    int width_;
    int height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

}  // namespace card_art
