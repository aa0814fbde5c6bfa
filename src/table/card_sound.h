#pragma once

#include <functional>

namespace scopa {

// The sound a card makes when its move begins. The values are the ones the
// match logic passes along with a move.
enum class SuonoCarta : int { Nessuno = 0, Tavolo = 1, Mano = 2 };

// Where the cards send their sounds. The sound manager of the scene sets
// `play` when it becomes the device's instance and clears it when it goes,
// so that cards stay silent while there is none. Kept per device, as the
// cards of two devices in one process must not share a speaker.
struct CardSoundOutput {
    std::function<void(SuonoCarta)> play;
};

}  // namespace scopa
