#pragma once

namespace engine {
class Device;
}

namespace scopa {

class CardsManager;

// The 40 card objects, waiting face down off the table, each with the box
// that taps and the slot check hit, listed in the table state by CardId;
// on a device with a window, also what loads their pictures.
void buildTableCards(engine::Device& device, CardsManager& tavolo);

}  // namespace scopa
