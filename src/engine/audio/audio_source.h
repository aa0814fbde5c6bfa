#pragma once

#include <string>

#include "engine/component.h"

namespace engine {

// A sound player on an object: plays its clip through the device's speaker.
class AudioSource : public Component {
public:
    // Named after its file among the packaged sounds.
    std::string clip;
    float volume = 1.0f;

    void Play();
};

}  // namespace engine
