#include "sdl/event_pump.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdint>

#include "sdl/window.h"

namespace sdl {
namespace {

// The window an event is addressed to; 0 for none in particular.
std::uint32_t windowOf(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            return event.button.windowID;
        case SDL_MOUSEMOTION:
            return event.motion.windowID;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            return event.key.windowID;
        case SDL_TEXTINPUT:
            return event.text.windowID;
        case SDL_WINDOWEVENT:
            return event.window.windowID;
        default:
            return 0;
    }
}

}  // namespace

bool dispatchEvents(std::span<Window* const> windows) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // Returns at once and leaves later events in the queue. The test comes before the
        // empty-list one, so a quit is noticed even with no windows.
        if (event.type == SDL_QUIT) return false;
        if (windows.empty()) continue;
        const std::uint32_t id = windowOf(event);
        for (Window* window : windows) {
            // An id that matches no window in the list drops the event.
            if (id == 0 ? window == windows.front() : window->id() == id) window->handle(event);
        }
    }
    return true;
}

void waitForEvents(double seconds) {
    const int milliseconds = static_cast<int>(std::ceil(seconds * 1000.0));
    // Drivers that draw nowhere cannot sleep on their events: SDL would look
    // for one every millisecond. They get none but a quit, which can wait a
    // few milliseconds.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0)) {
        constexpr int kLook = 10;
        for (int waited = 0; waited < milliseconds && !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); waited += kLook) {
            SDL_Delay(static_cast<Uint32>(std::min(kLook, milliseconds - waited)));
            SDL_PumpEvents();
        }
        return;
    }
    SDL_WaitEventTimeout(nullptr, milliseconds);
}

}  // namespace sdl
