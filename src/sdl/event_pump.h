#pragma once

#include <span>

namespace sdl {

class Window;

// Hands every waiting event to the window it is addressed to; one addressed
// to no window in particular (the keyboard, a controller) goes to the first.
// False once the system asked the program to quit.
bool dispatchEvents(std::span<Window* const> windows);

}  // namespace sdl
