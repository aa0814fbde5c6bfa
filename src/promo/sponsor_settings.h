#pragma once

#include <string>

namespace engine {
class Device;
}

namespace scopa {

// Where a device finds the sponsor videos' remote configuration, from the
// settings: `sponsor_video_base`, empty for "/promo/" of the player
// services in use, and `sponsor_default_store_url`, the store address of
// the default promoted app (VideoDestinazione when none is stored). Per
// device (device.statics<SponsorSettings>()).
struct SponsorSettings {
    std::string base;
    std::string defaultStoreUrl;

    // The base in force, ending in "/"; empty when there is none.
    std::string baseFor(engine::Device& device) const;
};

}  // namespace scopa
