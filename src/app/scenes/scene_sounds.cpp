/*
 * Creates the sound manager's object and fills its three clip lists; a clip is known by its
 * position, like the click at index 0, so their order matters.
 */
#include "app/scenes/scene_sounds.h"

#include "engine/device.h"
#include "shell/sound_and_vibration_manager.h"

namespace scopa {

SoundAndVibrationManager& buildSceneSounds(engine::Device& device) {
    auto& suoni = device.createObject("SoundAndVibrationManager").addComponent<SoundAndVibrationManager>();
    suoni.AudioCampionario = {"click", "punto", "scopa", "vittoria", "sconfitta"};
    suoni.AudioCarteTavolo = {"carta_tavolo_0", "carta_tavolo_1", "carta_tavolo_2"};
    suoni.AudioCarteMano = {"carta_mano_0", "carta_mano_1"};
    return suoni;
}

}  // namespace scopa
