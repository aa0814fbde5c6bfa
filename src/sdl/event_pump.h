#pragma once

#include <span>

namespace sdl {

class Window;

// Hands every waiting event to the window it is addressed to; one addressed
// to no window in particular (the keyboard, a controller) goes to the first.
// False once the system asked the program to quit.
bool dispatchEvents(std::span<Window* const> windows);
// Sleeps until an event waits or `seconds` have passed, leaving the event
// for dispatchEvents.
void waitForEvents(double seconds);

}  // namespace sdl
