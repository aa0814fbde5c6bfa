/*
 * Plays sound effects and vibration for a scene, subject to two settings held in the device's
 * statics and mirrored in the preferences. OnEnable loads the settings, registers this manager and
 * installs the hooks through which cards and match reach it; OnDisable withdraws them. Sound
 * requests pass audioOn, choose a clip and end in play, which creates a separate player object for
 * each sound.
 */
#include "shell/sound_and_vibration_manager.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/audio/speaker.h"
#include "engine/camera_view.h"
#include "engine/device.h"
#include "engine/ui/button.h"
#include "match/match_hooks.h"
#include "table/card_sound.h"

namespace scopa {

SoundAndVibrationStatics& SoundAndVibrationManager::statics(engine::Device& device) {
    return device.statics<SoundAndVibrationStatics>();
}

SoundAndVibrationManager* SoundAndVibrationManager::Instance(engine::Device& device) {
    return statics(device).Instance.get();
}

void SoundAndVibrationManager::Start() {
    // The upper bound of range is exclusive, so the draw is a valid index. PlayCartaTavolo steps
    // on from it, which makes the first table sound vary too.
    if (!AudioCarteTavolo.empty()) suonoId = random_.range(0, static_cast<int>(AudioCarteTavolo.size()));
    engine::Ref<SoundAndVibrationManager> self(this);
    for (engine::ui::Button* button : device().world().findObjectsOfType<engine::ui::Button>(true)) {
        // The listener may outlive this manager, so it holds a Ref and checks it before use.
        // Buttons created after this loop get no click sound from it.
        button->onClick.addListener([self] {
            if (self) self->PlayAudio(0);
        });
    }
    AggiornaStato();
}

void SoundAndVibrationManager::OnEnable() {
    AggiornaStato();
    // The manager enabled last takes over both the entry and the hooks, even while an earlier one
    // is still enabled.
    statics(device()).Instance = this;
    engine::Ref<SoundAndVibrationManager> self(this);
    device().statics<CardSoundOutput>().play = [self](SuonoCarta suono) {
        if (!self) return;
        if (suono == SuonoCarta::Tavolo) self->PlayCartaTavolo();
        if (suono == SuonoCarta::Mano) self->PlayCartaMano();
    };
    device().statics<MatchHooks>().PlayVibration = [self] {
        if (self) self->PlayVibration();
    };
}

void SoundAndVibrationManager::OnDisable() {
    // If another manager has been enabled since, the entry and hooks are already its own, and
    // clearing them here would silence it.
    if (statics(device()).Instance.get() == this) {
        statics(device()).Instance = nullptr;
        device().statics<CardSoundOutput>().play = nullptr;
        device().statics<MatchHooks>().PlayVibration = nullptr;
    }
}

void SoundAndVibrationManager::SetAudioAble(int state) {
    // The copy in the statics is what audioOn reads, so the change takes effect with the next
    // sound; the preference keeps it for later runs.
    statics(device()).AbledAudio = state;
    device().prefs().setInt(kAbledAudioKey, state);
    device().prefs().save();
}

void SoundAndVibrationManager::SetVibrationAble(int state) {
    statics(device()).AbledVibration = state;
    device().prefs().setInt(kAbledVibrationKey, state);
    device().prefs().save();
}

// Id 0 is the sound setting and every other id the vibration, the same split ScrollManager uses
// when it picks the preference to load.
void SoundAndVibrationManager::SettaStato(int id, int state) {
    if (id == 0) {
        SetAudioAble(state);
    } else {
        SetVibrationAble(state);
    }
}

void SoundAndVibrationManager::AggiornaStato() {
    statics(device()).AbledAudio = device().prefs().getInt(kAbledAudioKey, 0);
    statics(device()).AbledVibration = device().prefs().getInt(kAbledVibrationKey, 0);
}

bool SoundAndVibrationManager::audioOn() {
    if (statics(device()).AbledAudio == 0) return true;
    device().log().debug("sound effects are off");
    return false;
}

void SoundAndVibrationManager::play(const std::string& clip) {
    if (!engine::Speaker::of(device()).player) return;
    engine::GameObject* lettore = device().instantiate(PrefabSingleShot);
    if (!lettore) return;
    // The player is moved to the camera before it starts; without a camera it stays where the
    // template put it.
    if (const auto* camera = device().world().findObjectOfType<engine::CameraView>()) {
        lettore->transform().setPosition(camera->transform().position());
    }
    auto* sorgente = lettore->getComponent<engine::AudioSource>();
    // An object without an AudioSource could never play, so it is destroyed here instead of being
    // left in the scene.
    if (!sorgente) {
        device().log().warning("PlayAudio: the one-shot template has no sound player");
        device().destroy(*lettore);
        return;
    }
    sorgente->volume = 1.0f;
    sorgente->clip = clip;
    sorgente->Play();
}

void SoundAndVibrationManager::PlayAudio(int id) {
    if (!audioOn()) return;
    if (id < 0 || id >= static_cast<int>(AudioCampionario.size())) {
        device().log().warning("PlayAudio: no sound " + std::to_string(id));
        return;
    }
    play(AudioCampionario[static_cast<std::size_t>(id)]);
}

void SoundAndVibrationManager::PlayCartaTavolo() {
    if (!audioOn() || AudioCarteTavolo.empty()) return;
    const int count = static_cast<int>(AudioCarteTavolo.size());
    // With 3 clips and suonoId 2, the step is 1 or 2: the sum 3 wraps to 0 and 4 wraps to 1, never
    // back to 2.
    if (count > 1) {
        // A step of 1 to count - 1 along the ring never lands where it started.
        suonoId += random_.range(1, count);
        while (suonoId >= count) suonoId -= count;
    } else {
        suonoId = 0;
    }
    play(AudioCarteTavolo[static_cast<std::size_t>(suonoId)]);
}

void SoundAndVibrationManager::PlayCartaMano() {
    if (!audioOn() || AudioCarteMano.empty()) return;
    // Each draw is independent, so unlike the table sounds the same clip can come twice in a row.
    play(AudioCarteMano[static_cast<std::size_t>(random_.range(0, static_cast<int>(AudioCarteMano.size())))]);
}

void SoundAndVibrationManager::PlayVibration() {
    if (statics(device()).AbledVibration != 0) {
        device().log().debug("vibration is off");
        return;
    }
    device().facts().vibrate();
}

}  // namespace scopa
