#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/random.h"
#include "engine/ref.h"

namespace engine {
class Device;
}

namespace scopa {

class SoundAndVibrationManager;

// The loaded copies of the two settings (0 on, anything else off) and the
// scene's manager shown last.
struct SoundAndVibrationStatics {
    int AbledAudio = 0;
    int AbledVibration = 0;
    engine::Ref<SoundAndVibrationManager> Instance;
};

inline constexpr const char* kAbledAudioKey = "AbledAudio";
inline constexpr const char* kAbledVibrationKey = "AbledVibration";

// Plays the scene's sound effects and the vibration, and drops them while
// they are switched off (each dropped request only writes a log line). The
// clips are named after their files among the packaged sounds; index 0 of
// AudioCampionario is the button click, which every button of the scene
// plays. Each sound is a one-shot player object made from PrefabSingleShot
// at the camera, which removes itself once played; a device with no speaker
// makes none. While it is the device's manager it is also where the cards
// send their sounds and the match its vibration.
class SoundAndVibrationManager : public engine::Component {
public:
    std::vector<std::string> AudioCampionario;
    std::vector<std::string> AudioCarteTavolo;
    std::vector<std::string> AudioCarteMano;
    // The template of a one-shot sound player: an object with an
    // engine::AudioSource that removes itself after playing.
    std::string PrefabSingleShot;
    // Index of the last table-card sound played.
    int suonoId = 0;

    static SoundAndVibrationStatics& statics(engine::Device& device);
    static SoundAndVibrationManager* Instance(engine::Device& device);

    // Draws suonoId and gives every button that exists in the scene, shown
    // or not, a click listener.
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void SetAudioAble(int state);
    void SetVibrationAble(int state);
    void SettaStato(int id, int state);
    void AggiornaStato();

    void PlayAudio(int id);
    // Never the same clip twice in a row when there are two or more.
    void PlayCartaTavolo();
    void PlayCartaMano();
    void PlayVibration();

private:
    bool audioOn();
    // Its own draws, so that which clip sounds never changes the game's.
    engine::Random random_{0x5C0FA};
    void play(const std::string& clip);
};

}  // namespace scopa
