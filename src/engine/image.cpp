/*
 * Stores pixels as one packed byte array and converts premultiplied surfaces into it. Reads and
 * writes of single pixels go through offset, which asserts the bounds and finds the first of the
 * four bytes.
 */
#include "engine/image.h"

#include <cassert>
#include <cstring>

namespace engine {

Image::Image(int width, int height)
    : Image(width, height,
            std::vector<std::uint8_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)) {}

Image::Image(int width, int height, std::vector<std::uint8_t> rgba)
    : width_(width), height_(height), rgba_(std::move(rgba)) {
    assert(width >= 0 && height >= 0);
    assert(rgba_.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
}

Image Image::fromPremultipliedArgb32(const std::uint8_t* data, int width, int height, std::size_t stride) {
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        // The stride is in bytes and may exceed width * 4; padding at the end of a row is skipped.
        const std::uint8_t* row = data + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            std::uint32_t word;
            // Copying the bytes avoids an unaligned read and keeps native byte order, so the
            // shifts below hold on any endianness.
            std::memcpy(&word, row + static_cast<std::size_t>(x) * 4, sizeof word);
            const unsigned a = word >> 24;
            // Rounded division undoes the premultiplication to within one step;
            // a fully transparent pixel has no colour left to recover.
            const auto straight = [a](unsigned premultiplied) -> std::uint8_t {
                if (a == 0) return 0;
                // Adding a / 2 rounds to nearest: 64 at alpha 128 gives (16320 + 64) / 128 = 128.
                // A colour above its alpha would pass 255, hence the clamp.
                const unsigned value = (premultiplied * 255 + a / 2) / a;
                return static_cast<std::uint8_t>(value > 255 ? 255 : value);
            };
            image.setPixel(x, y, {straight((word >> 16) & 0xff), straight((word >> 8) & 0xff),
                                  straight(word & 0xff), static_cast<std::uint8_t>(a)});
        }
    }
    return image;
}

std::size_t Image::offset(int x, int y) const {
    assert(x >= 0 && x < width_ && y >= 0 && y < height_);
    // Widened before multiplying, so large images do not overflow int. At width 10, pixel (3, 2)
    // starts at byte 92.
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
}

Rgba Image::pixel(int x, int y) const {
    const std::uint8_t* p = rgba_.data() + offset(x, y);
    return {p[0], p[1], p[2], p[3]};
}

void Image::setPixel(int x, int y, Rgba colour) {
    std::uint8_t* p = rgba_.data() + offset(x, y);
    p[0] = colour.r;
    p[1] = colour.g;
    p[2] = colour.b;
    p[3] = colour.a;
}

}  // namespace engine
