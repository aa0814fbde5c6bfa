#pragma once

#include <memory>

#include "engine/picture.h"

namespace engine {
class Device;
}

namespace scopa {

// The pictures the scenes draw with before, or without, the card art: a
// plain card face and back (what a card shows until its deck's file is
// read, and keeps if the file is missing), a white square for tinted
// overlays, and the backgrounds and banners of the results panel.
//
// They are painted once per device, and only on a device with a window:
// a headless device gets named pictures with no pixels, and so pays
// nothing for what it never draws.
enum class ScenePicture {
    CardFace,
    CardBack,
    // A soft white halo a little larger than a card, tinted when shown.
    CardGlow,
    White,
    TotalWin,
    TotalLoss,
    BannerWin,
    BannerLoss,
    BannerDraw,
    // A deck's download button: a gold disc with an arrow down, and the
    // green disc with a tick it shows once the deck is installed.
    DownloadBadge,
    DownloadedBadge,
};

engine::Picture scenePicture(engine::Device& device, ScenePicture which);

}  // namespace scopa
