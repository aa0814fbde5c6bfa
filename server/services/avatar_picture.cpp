/*
 * Draws a player's picture from a hash of the id, with nothing stored. The first two bytes of the
 * digest choose the pattern and the next two the hue; the cells are then painted into an RGBA
 * buffer and encoded as PNG. Changing the byte order, the bits used or the colour formula changes
 * the pictures players already have.
 */
#include "avatar_picture.h"

#include <array>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "engine/image.h"
#include "engine/png.h"
#include "secrets.h"

namespace scopa::services {
namespace {

constexpr int kCells = 5;

struct Rgb {
    std::uint8_t r, g, b;
};

// A saturated colour from a hue in [0, 360).
Rgb colourOf(int hue) {
    // The hue falls into one of six sectors of 60 degrees: one channel is full, one is x and one
    // stays 0. Hue 90 gives h = 1.5 and x = 0.5, so red 115, green 190, blue 40.
    const double h = hue / 60.0;
    const double x = 1.0 - std::abs(std::fmod(h, 2.0) - 1.0);
    double r = 0, g = 0, b = 0;
    switch (static_cast<int>(h)) {
        case 0: r = 1, g = x; break;
        case 1: r = x, g = 1; break;
        case 2: g = 1, b = x; break;
        case 3: g = x, b = 1; break;
        case 4: r = x, b = 1; break;
        default: r = 1, b = x; break;
    }
    // Keeps each channel between 40 and 190, darker than the ground.
    const auto scale = [](double v) { return static_cast<std::uint8_t>(40 + v * 150); };
    return {scale(r), scale(g), scale(b)};
}

}  // namespace

int avatarSide(AvatarPicture picture) {
    switch (picture) {
        case AvatarPicture::Large: return 200;
        case AvatarPicture::Normal: return 100;
        default: return 50;
    }
}

std::string avatarPng(std::uint64_t userId, int side) {
    std::array<std::uint8_t, sizeof userId> idBytes{};
    // Shifting fixes the order at lowest byte first, so the hash input is the same on any machine.
    for (std::size_t i = 0; i < idBytes.size(); ++i) idBytes[i] = static_cast<std::uint8_t>(userId >> (8 * i));
    const Digest digest = hashSecret(std::string_view(reinterpret_cast<const char*>(idBytes.data()), idBytes.size()));

    // Three columns decide five by mirroring; 15 bits of the hash, then a hue.
    std::array<std::array<bool, kCells>, kCells> on{};
    for (int row = 0; row < kCells; ++row) {
        for (int column = 0; column < 3; ++column) {
            const int bit = row * 3 + column;
            // Column 0 also sets column 4, and 1 sets 3; column 2 mirrors onto itself.
            on[row][column] = on[row][kCells - 1 - column] = (digest[bit / 8] >> (bit % 8) & 1) != 0;
        }
    }
    const Rgb ink = colourOf((digest[2] << 8 | digest[3]) % 360);
    const Rgb ground{240, 240, 236};

    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(side) * side * 4);
    // Side 50 gives margin 5, cell 8 and offset 5. The offset is computed anew to centre what the
    // rounding of the cell leaves over. The side must be at least 5, or the cell is 0 and the
    // loops divide by it.
    const int margin = side / 10;
    const int cell = (side - 2 * margin) / kCells;
    const int offset = (side - cell * kCells) / 2;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const int column = (x - offset) / cell;
            const int row = (y - offset) / cell;
            // Division rounds toward zero, so a pixel just left of the pattern also gets column 0;
            // the offset tests keep it in the margin. The bounds come before the lookup in the
            // grid.
            const bool inked = x >= offset && y >= offset && column < kCells && row < kCells && on[row][column];
            const Rgb colour = inked ? ink : ground;
            std::uint8_t* pixel = &pixels[(static_cast<std::size_t>(y) * side + x) * 4];
            pixel[0] = colour.r;
            pixel[1] = colour.g;
            pixel[2] = colour.b;
            pixel[3] = 255;
        }
    }

    std::vector<std::uint8_t> png;
    std::string error;
    if (!engine::encodePng(engine::Image(side, side, std::move(pixels)), png, error)) throw std::runtime_error("avatar picture: " + error);
    return std::string(png.begin(), png.end());
}

}  // namespace scopa::services
