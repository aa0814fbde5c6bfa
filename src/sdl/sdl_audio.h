#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/audio/speaker.h"
#include "sdl/sdl_sound_streams.h"

struct Mix_Chunk;

namespace sdl {

// The process's sound effects through SDL_mixer, shared by every window.
// Clips are read from the sounds folder on first use and kept. Made only
// when the mixer opened a device; without one the game has no speaker.
class SdlAudio : public engine::SoundPlayer {
public:
    // `warn` hears a clip that could not be read, once per clip.
    SdlAudio(std::filesystem::path sounds, std::function<void(const std::string&)> warn);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void play(std::string_view clip, float volume) override;
    // In the mixer's format when it plays 16-bit samples; none otherwise.
    std::unique_ptr<engine::SoundStream> openStream() override;
    int played() const { return played_; }

private:
    Mix_Chunk* load(const std::string& clip);

    std::filesystem::path sounds_;
    std::function<void(const std::string&)> warn_;
    std::map<std::string, Mix_Chunk*, std::less<>> clips_;
    std::set<std::string, std::less<>> missing_;
    int played_ = 0;
    std::unique_ptr<SdlSoundStreams> streams_;
};

}  // namespace sdl
