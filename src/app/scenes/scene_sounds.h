#pragma once

namespace engine {
class Device;
}

namespace scopa {

class SoundAndVibrationManager;

// The scene's sound manager with the game's clips: the click (index 0) and
// the other effects, the three sounds of a card landing on the table and
// the two of a card going to a hand, and the one-shot sound player each
// sound is made on. Built after the scene's buttons.
SoundAndVibrationManager& buildSceneSounds(engine::Device& device);

}  // namespace scopa
