#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace engine {

class Device;

// A sound made while it plays (a video's sound track): interleaved signed
// 16-bit samples queued from the frame loop, played in the order queued and
// mixed over the sound effects. Made by the speaker, in the format it
// plays; stops when destroyed.
class SoundStream {
public:
    virtual ~SoundStream() = default;
    virtual int sampleRate() const = 0;
    virtual int channels() const = 0;
    virtual void queue(std::span<const std::int16_t> samples) = 0;
    // Samples queued and not yet played, in seconds.
    virtual double queuedSeconds() const = 0;
    virtual void setPaused(bool paused) = 0;
    // Drops what is queued (the video went back or stopped).
    virtual void clear() = 0;
    virtual void setVolume(float volume) = 0;
};

// Plays short sounds, each named after its file among the packaged sounds
// ("Suoni/<name>.wav" among the packaged assets). The window backend provides one; a device
// without one (headless, or a machine with no sound card) is silent.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // Starts the clip at `volume` (0 to 1) over whatever else is playing. A
    // clip that cannot be found or played is logged once and skipped.
    virtual void play(std::string_view clip, float volume) = 0;
    // A stream for a sound made while it plays; none where the speaker has
    // no way to play one.
    virtual std::unique_ptr<SoundStream> openStream() { return nullptr; }
};

// The device's speaker: where its sound effects go. Empty by default.
struct Speaker {
    SoundPlayer* player = nullptr;

    static Speaker& of(Device& device);
    void play(std::string_view clip, float volume = 1.0f) const {
        if (player) player->play(clip, volume);
    }
    std::unique_ptr<SoundStream> openStream() const { return player ? player->openStream() : nullptr; }
};

}  // namespace engine
