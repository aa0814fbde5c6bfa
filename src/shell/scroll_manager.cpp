/*
 * Keeps a settings slider, its look and a stored preference in step. OnEnable loads the preference
 * into the slider and runs ChangedValue, the same path a move takes.
 */
#include "shell/scroll_manager.h"

#include <cmath>

#include "engine/device.h"
#include "engine/game_object.h"
#include "shell/sound_and_vibration_manager.h"
#include "shell/switch_look.h"

namespace scopa {

void ScrollManager::OnEnable() {
    MySlide = gameObject().getComponent<engine::ui::Slider>();
    if (!MySlide) return;
    const char* chiave = IdScroll == 0 ? kAbledAudioKey : kAbledVibrationKey;
    MySlide->setValue(static_cast<float>(device().prefs().getInt(chiave, 0)), false);
    ChangedValue();
}

void ScrollManager::ChangedValue() {
    if (!MySlide) return;
    const int valore = static_cast<int>(std::lround(MySlide->value()));
    // Zero means on, so a preference never stored, read as 0, shows as on. A slider at 0.4 rounds
    // to 0, on; 0.6 rounds to 1, off.
    const bool acceso = valore == 0;
    showSwitchState(acceso, ScritteOnOf, ImmagineSelettore, ColoriImmagineSelettore);
    if (SoundAndVibrationManager* suoni = SoundAndVibrationManager::Instance(device())) {
        suoni->SettaStato(IdScroll, valore);
    } else {
        device().log().warning("settings slider: no sound manager to store the setting");
    }
}

}  // namespace scopa
