#pragma once

#include <optional>
#include <vector>

#include "engine/picture.h"

namespace engine {
class Device;
}

namespace scopa {

class CardsManager;

// What dresses the match table on a device with a window: the card-art
// loader beside the table state, with the backdrop and the felt it fills
// from the chosen background. A headless table (tests, the simulator) gets
// none of it, and so never reads a picture.
void buildTableArt(engine::Device& device, CardsManager& tavolo);
// Starts reading the table's backgrounds on a worker thread, once per
// device, so that the first table finds them read; buildTableArt starts it
// too when nothing did. A device without a window reads nothing.
void prefetchTableArt(engine::Device& device);

// The backdrop and the felt of every table background, once the worker has
// read them (it starts reading when nothing did); none until then, and
// always none on a device without a window.
struct TableBackgrounds {
    const std::vector<engine::Picture>& sfondi;
    const std::vector<engine::Picture>& tappeti;
};
std::optional<TableBackgrounds> tableBackgrounds(engine::Device& device);

}  // namespace scopa
