/*
 * Plays short clips and opens streamed sound on one SDL_mixer device. A clip's name goes through
 * load(), which answers from the cache, from the set of known failures or from disk, and the chunk
 * is then started on a free channel. Streamed sound takes another road: the first openStream()
 * hooks the mixer, and later ones add streams to that hook.
 */
#include "sdl/sdl_audio.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace sdl {

SdlAudio::SdlAudio(std::filesystem::path sounds, std::function<void(const std::string&)> warn)
    : sounds_(std::move(sounds)), warn_(std::move(warn)) {}

// The hook goes first, then the channels, then the clips, so that nothing still plays from memory
// being freed.
SdlAudio::~SdlAudio() {
    streams_.reset();
    Mix_HaltChannel(-1);
    for (auto& [name, chunk] : clips_) Mix_FreeChunk(chunk);
}

Mix_Chunk* SdlAudio::load(const std::string& clip) {
    if (auto it = clips_.find(clip); it != clips_.end()) return it->second;
    if (missing_.contains(clip)) return nullptr;
    // Clip names come from the scenes; a name that climbs out of the sounds
    // folder is refused like a missing file.
    const bool plain = clip.find('/') == std::string::npos && clip.find("..") == std::string::npos;
    const std::filesystem::path file = sounds_ / (clip + ".wav");
    Mix_Chunk* chunk = plain ? Mix_LoadWAV(file.c_str()) : nullptr;
    if (!chunk) {
        missing_.insert(clip);
        if (warn_) warn_("no sound '" + clip + "' (" + file.string() + "): " + (plain ? Mix_GetError() : "bad name"));
        return nullptr;
    }
    clips_.emplace(clip, chunk);
    return chunk;
}

void SdlAudio::play(std::string_view clip, float volume) {
    Mix_Chunk* chunk = load(std::string(clip));
    if (!chunk) return;
    Mix_VolumeChunk(chunk, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    // With no channel free the mixer returns -1: the sound is dropped and not counted.
    if (Mix_PlayChannel(-1, chunk, 0) >= 0) ++played_;
}

}  // namespace sdl

namespace sdl {

std::unique_ptr<engine::SoundStream> SdlAudio::openStream() {
    if (!streams_) {
        int frequency = 0;
        Uint16 format = 0;
        int channels = 0;
        // mixInto() reads the buffer as 16-bit samples, so another format gets no stream; streams_
        // stays empty and the next call asks again.
        if (Mix_QuerySpec(&frequency, &format, &channels) == 0 || format != AUDIO_S16SYS) return nullptr;
        streams_ = std::make_unique<SdlSoundStreams>(frequency, channels);
    }
    return streams_->open();
}

}  // namespace sdl
