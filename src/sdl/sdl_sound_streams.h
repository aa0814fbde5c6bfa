#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/speaker.h"

namespace sdl {

// The sound made while it plays (videos' sound tracks), mixed by SDL_mixer's
// audio thread into what it plays, over the sound effects. Each stream is a
// queue the frame loop fills and the audio thread empties; the lock is held
// only to move samples in or out.
class SdlSoundStreams {
public:
    // Hooks the mixer; the mixer must be open, in 16-bit samples.
    SdlSoundStreams(int sampleRate, int channels);
    // Unhooks the mixer; streams still open go silent.
    ~SdlSoundStreams();
    SdlSoundStreams(const SdlSoundStreams&) = delete;
    SdlSoundStreams& operator=(const SdlSoundStreams&) = delete;

    std::unique_ptr<engine::SoundStream> open();

    struct Queue {
        std::deque<std::int16_t> samples;
        bool paused = true;
        float volume = 1.0f;
        bool closed = false;
    };

private:
    static void mixInto(void* self, std::uint8_t* stream, int bytes);

    int sampleRate_;
    int channels_;
    std::shared_ptr<std::mutex> mutex_ = std::make_shared<std::mutex>();
    std::vector<std::shared_ptr<Queue>> queues_;
};

}  // namespace sdl
