#include "sdl/sdl_system.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <cstdlib>
#include <cstring>

namespace sdl {
namespace {

bool set(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

// SDL falls back to drivers that draw nowhere (offscreen, dummy) when no
// display opens. The game takes them only when asked for by name, as tests
// do; otherwise there is no display, and the player is told so.
void chooseVideoDriver() {
    if (set("SDL_VIDEODRIVER")) return;
    // Without an X or Wayland display only the console's own driver is
    // worth a try; asking the others would only print their complaints.
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "KMSDRM");
}

bool drawsNowhere(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

}  // namespace

SdlSystem::SdlSystem() {
    // The screen saver stays allowed until the game asks to keep the screen
    // awake; SDL would otherwise switch it off for any window.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // A touch screen's fingers arrive as the mouse, which is the game's touch.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    chooseVideoDriver();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        const std::string reason = SDL_GetError();
        SDL_Quit();
        if (!set("SDL_VIDEODRIVER") && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
            throw NoDisplay{"neither DISPLAY nor WAYLAND_DISPLAY is set"};
        }
        throw NoDisplay{reason};
    }
    if (drawsNowhere(SDL_GetCurrentVideoDriver()) && !set("SDL_VIDEODRIVER")) {
        SDL_Quit();
        throw NoDisplay{"the display cannot be opened"};
    }
    if (TTF_Init() != 0) {
        const std::string reason = TTF_GetError();
        SDL_Quit();
        throw NoDisplay{"the font library did not start: " + reason};
    }
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        audioProblem_ = SDL_GetError();
    } else if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        audioProblem_ = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    } else {
        audio_ = true;
        Mix_AllocateChannels(16);
    }
}

std::optional<ScreenArea> SdlSystem::usableDisplayArea() const {
    SDL_Rect area;
    if (SDL_GetDisplayUsableBounds(0, &area) != 0 || area.w <= 0 || area.h <= 0) return std::nullopt;
    return ScreenArea{area.x, area.y, area.w, area.h};
}

SdlSystem::~SdlSystem() {
    if (audio_) Mix_CloseAudio();
    TTF_Quit();
    SDL_Quit();
}

}  // namespace sdl
