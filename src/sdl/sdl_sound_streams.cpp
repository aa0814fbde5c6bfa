/*
 * Feeds streamed sound into SDL_mixer through its music hook. The frame loop pushes samples into a
 * stream's queue, and the audio thread takes them out in mixInto() and adds them to the buffer it
 * is filling. One mutex guards the list of queues and what is in them; a stream shares that mutex
 * and its own queue, so it may outlive the object that opened it.
 */
#include "sdl/sdl_sound_streams.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace sdl {
namespace {

class Stream final : public engine::SoundStream {
public:
    Stream(std::shared_ptr<std::mutex> mutex, std::shared_ptr<SdlSoundStreams::Queue> queue, int sampleRate, int channels)
        : mutex_(std::move(mutex)), queue_(std::move(queue)), sampleRate_(sampleRate), channels_(channels) {}
    // The queue is marked, not taken out of the list; the next open() removes it, and until then
    // the audio thread passes it by.
    ~Stream() override {
        std::lock_guard lock(*mutex_);
        queue_->closed = true;
        queue_->samples.clear();
    }

    int sampleRate() const override { return sampleRate_; }
    int channels() const override { return channels_; }
    void queue(std::span<const std::int16_t> samples) override {
        std::lock_guard lock(*mutex_);
        queue_->samples.insert(queue_->samples.end(), samples.begin(), samples.end());
    }
    double queuedSeconds() const override {
        std::lock_guard lock(*mutex_);
        // The queue counts the samples of all channels together: 88200 of them in stereo at 44100
        // a second last 1.0 second.
        return static_cast<double>(queue_->samples.size()) / channels_ / sampleRate_;
    }
    void setPaused(bool paused) override {
        std::lock_guard lock(*mutex_);
        queue_->paused = paused;
    }
    void clear() override {
        std::lock_guard lock(*mutex_);
        queue_->samples.clear();
    }
    void setVolume(float volume) override {
        std::lock_guard lock(*mutex_);
        queue_->volume = std::clamp(volume, 0.0f, 1.0f);
    }

private:
    std::shared_ptr<std::mutex> mutex_;
    std::shared_ptr<SdlSoundStreams::Queue> queue_;
    int sampleRate_;
    int channels_;
};

}  // namespace

SdlSoundStreams::SdlSoundStreams(int sampleRate, int channels) : sampleRate_(sampleRate), channels_(channels) {
    // The audio thread may call in from here on, so the members must be ready and the object must
    // stay at this address.
    Mix_HookMusic(&SdlSoundStreams::mixInto, this);
}

SdlSoundStreams::~SdlSoundStreams() {
    // Mix_HookMusic takes the audio lock: no mixing runs after it returns.
    Mix_HookMusic(nullptr, nullptr);
}

std::unique_ptr<engine::SoundStream> SdlSoundStreams::open() {
    auto queue = std::make_shared<Queue>();
    {
        std::lock_guard lock(*mutex_);
        std::erase_if(queues_, [](const std::shared_ptr<Queue>& q) { return q->closed; });
        queues_.push_back(queue);
    }
    return std::make_unique<Stream>(mutex_, std::move(queue), sampleRate_, channels_);
}

void SdlSoundStreams::mixInto(void* self, std::uint8_t* stream, int bytes) {
    auto& streams = *static_cast<SdlSoundStreams*>(self);
    // The mixer has cleared the buffer to silence before this; the sound
    // effects are mixed over it afterwards.
    auto* out = reinterpret_cast<std::int16_t*>(stream);
    const auto count = static_cast<std::size_t>(bytes) / sizeof(std::int16_t);
    std::lock_guard lock(*streams.mutex_);
    for (const auto& queue : streams.queues_) {
        if (queue->paused || queue->closed) continue;
        // A queue shorter than the buffer gives what it has, and the rest of the buffer stays as
        // it was.
        const std::size_t take = std::min(count, queue->samples.size());
        for (std::size_t i = 0; i < take; ++i) {
            // 30000 plus 10000 at volume 0.5 makes 35000, which is held at 32767 instead of
            // wrapping to a negative value.
            const long mixed = std::lround(out[i] + queue->samples[i] * queue->volume);
            out[i] = static_cast<std::int16_t>(std::clamp<long>(mixed, INT16_MIN, INT16_MAX));
        }
        queue->samples.erase(queue->samples.begin(), queue->samples.begin() + static_cast<std::ptrdiff_t>(take));
    }
}

}  // namespace sdl
