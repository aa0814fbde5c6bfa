#pragma once

#include <optional>
#include <string>

namespace sdl {

// A rectangle of the desktop, in points from its top-left corner.
struct ScreenArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ScreenArea&) const = default;
};

// SDL's process-wide state: video, the fonts library and, when there is a
// sound device, the mixer. Made once by the program before any window and
// destroyed after the last; nothing else in the process calls SDL_Init.
class SdlSystem {
public:
    // Throws NoDisplay when the video system cannot start (no display to
    // open, or a driver that is not there). Sound is optional: without a
    // device the game runs silent.
    SdlSystem();
    ~SdlSystem();
    SdlSystem(const SdlSystem&) = delete;
    SdlSystem& operator=(const SdlSystem&) = delete;

    bool hasAudio() const { return audio_; }
    // The first display's area that windows may take (without the
    // desktop's panels), in points; none when the system cannot tell.
    std::optional<ScreenArea> usableDisplayArea() const;
    // Why there is no sound, when there is none.
    const std::string& audioProblem() const { return audioProblem_; }

private:
    bool audio_ = false;
    std::string audioProblem_;
};

struct NoDisplay {
    std::string reason;
};

}  // namespace sdl
