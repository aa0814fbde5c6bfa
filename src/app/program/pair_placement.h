#pragma once

#include <array>

#include "sdl/sdl_system.h"

namespace scopa::app {

// Where the two windows of --pair go on a display whose usable area is
// `usable`: side by side, centred, each `width` by `height` points, scaled
// down alike (never up, keeping their shape) until both fit with room for
// their frames and title bars.
std::array<sdl::ScreenArea, 2> sideBySide(const sdl::ScreenArea& usable, int width, int height);

}  // namespace scopa::app
