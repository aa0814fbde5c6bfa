/*
 * Registers a template for a short-lived object that plays one sound and then removes itself, and
 * creates the sound manager with its lists of clip names and the name of that template.
 */
#include "app/scenes/scene_sounds.h"

#include "engine/audio/audio_source.h"
#include "engine/device.h"
#include "shell/auto_distruggimi.h"
#include "shell/sound_and_vibration_manager.h"

namespace scopa {
namespace {

// This name is both the key of the template and the value given to PrefabSingleShot; the two must
// match for the manager to find its player.
constexpr const char* kSuonoSingolo = "SuonoSingolo";
// Longer than the longest clip: the object only has to outlive its sound.
constexpr double kDurataSuonoSingolo = 3.0;

}  // namespace

SoundAndVibrationManager& buildSceneSounds(engine::Device& device) {
    device.templates().add(kSuonoSingolo, [](engine::Device& d) -> engine::GameObject& {
        engine::GameObject& lettore = d.createObject(kSuonoSingolo);
        lettore.addComponent<engine::AudioSource>();
        lettore.addComponent<AutoDistruggimi>().Delay = kDurataSuonoSingolo;
        return lettore;
    });
    auto& suoni = device.createObject("SoundAndVibrationManager").addComponent<SoundAndVibrationManager>();
    suoni.AudioCampionario = {"click", "punto", "scopa", "vittoria", "sconfitta"};
    suoni.AudioCarteTavolo = {"carta_tavolo_0", "carta_tavolo_1", "carta_tavolo_2"};
    suoni.AudioCarteMano = {"carta_mano_0", "carta_mano_1"};
    suoni.PrefabSingleShot = kSuonoSingolo;
    return suoni;
}

}  // namespace scopa
