#include "app/program/pair_placement.h"

#include <algorithm>
#include <cmath>

namespace scopa::app {
namespace {

// What a window manager adds around a window: a title bar above, a thin
// frame on each side; and the gap left between and around the two.
constexpr int kTitleBar = 32;
constexpr int kFrame = 4;
constexpr int kGap = 16;

}  // namespace

std::array<sdl::ScreenArea, 2> sideBySide(const sdl::ScreenArea& usable, int width, int height) {
    const double roomX = usable.width - 3 * kGap - 4 * kFrame;
    const double roomY = usable.height - 2 * kGap - kTitleBar - 2 * kFrame;
    const double scale = std::clamp(std::min(roomX / (2.0 * width), roomY / height), 0.0, 1.0);
    const int w = std::max(1, static_cast<int>(std::floor(width * scale)));
    const int h = std::max(1, static_cast<int>(std::floor(height * scale)));
    // The two framed windows and the gap between them, centred.
    const int framed = w + 2 * kFrame;
    const int left = usable.x + std::max(0, (usable.width - 2 * framed - kGap) / 2) + kFrame;
    const int top = usable.y + std::max(0, (usable.height - (h + kTitleBar + 2 * kFrame)) / 2) + kTitleBar + kFrame;
    return {sdl::ScreenArea{left, top, w, h}, sdl::ScreenArea{left + framed + kGap, top, w, h}};
}

}  // namespace scopa::app
