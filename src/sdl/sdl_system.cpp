#include "sdl/sdl_system.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

namespace sdl {

SdlSystem::SdlSystem() {
    // The screen saver stays allowed until the game asks to keep the screen
    // awake; SDL would otherwise switch it off for any window.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // A touch screen's fingers arrive as the mouse, which is the game's touch.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) throw NoDisplay{SDL_GetError()};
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

SdlSystem::~SdlSystem() {
    if (audio_) Mix_CloseAudio();
    TTF_Quit();
    SDL_Quit();
}

}  // namespace sdl
