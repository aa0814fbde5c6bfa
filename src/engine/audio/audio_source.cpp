/*
 * Plays the clip through its device's speaker, silently doing nothing without a player.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/speaker.h"

namespace engine {

void AudioSource::Play() { Speaker::of(device()).play(clip, volume); }

}  // namespace engine
