#pragma once

#include <vector>

#include "engine/picture.h"

namespace engine {
class Device;
}

namespace scopa {

class CardsManager;

// The backdrop and the felt of every table background, read once per device
// from the packaged assets; a missing file gives a named picture that draws
// nothing.
struct SfondiTavolo {
    std::vector<engine::Picture> sfondi;
    std::vector<engine::Picture> tappeti;
};
const SfondiTavolo& sfondiTavolo(engine::Device& device);

// What dresses the match table on a device with a window: the card-art
// loader beside the table state, with the backdrop and the felt it fills
// from the chosen background. A headless table (tests, the simulator) gets
// none of it, and so never reads a picture.
void buildTableArt(engine::Device& device, CardsManager& tavolo);

}  // namespace scopa
