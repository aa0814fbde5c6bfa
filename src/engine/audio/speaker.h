#pragma once

#include <string_view>

namespace engine {

class Device;

// Plays short sounds, each named after its file among the packaged sounds
// ("Suoni/<name>.wav" among the packaged assets). The window backend provides one; a device
// without one (headless, or a machine with no sound card) is silent.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // Starts the clip at `volume` (0 to 1) over whatever else is playing. A
    // clip that cannot be found or played is logged once and skipped.
    virtual void play(std::string_view clip, float volume) = 0;
};

// The device's speaker: where its sound effects go. Empty by default.
struct Speaker {
    SoundPlayer* player = nullptr;

    static Speaker& of(Device& device);
    void play(std::string_view clip, float volume = 1.0f) const {
        if (player) player->play(clip, volume);
    }
};

}  // namespace engine
