#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

// One pixel: red, green, blue and straight (not premultiplied) alpha.
struct Rgba {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    bool operator==(const Rgba&) const = default;
};

// Decoded pixels in memory: 8-bit RGBA with straight alpha, rows from top to
// bottom with no padding between them. Straight alpha is what PNG stores and
// what a renderer without a premultiplied blend mode expects.
class Image {
public:
    Image() = default;
    // Transparent black.
    Image(int width, int height);
    // `rgba` holds exactly width × height × 4 bytes (asserted).
    Image(int width, int height, std::vector<std::uint8_t> rgba);

    // Copies a drawing surface whose pixels are native-endian 32-bit words
    // 0xAARRGGBB with the colour premultiplied by alpha (the layout vector
    // drawing libraries use), dividing the alpha back out.
    static Image fromPremultipliedArgb32(const std::uint8_t* data, int width, int height,
                                         std::size_t stride);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    std::span<const std::uint8_t> bytes() const { return rgba_; }
    std::span<std::uint8_t> bytes() { return rgba_; }

    // (0, 0) is the top-left pixel; both coordinates must lie inside.
    Rgba pixel(int x, int y) const;
    void setPixel(int x, int y, Rgba colour);

private:
    std::size_t offset(int x, int y) const;

    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> rgba_;
};

}  // namespace engine
