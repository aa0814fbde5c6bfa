/*
 * Writes one text when the component starts: a label chosen by the device's system language,
 * followed by the application's version; with no text to write to, it does nothing.
 */
#include "shell/pannello_info.h"

#include "engine/device.h"
#include "engine/game_object.h"

namespace scopa {

std::string testoVersione(engine::SystemLanguage lingua, const std::string& versione) {
    return (lingua == engine::SystemLanguage::Italian ? "VERSIONE: " : "VERSION: ") + versione;
}

void PannelloInfo::Start() {
    engine::Text* testo = Testo ? Testo.get() : gameObject().getComponent<engine::Text>();
    if (!testo) return;
    testo->text = testoVersione(device().facts().systemLanguage(), device().facts().applicationVersion());
}

}  // namespace scopa
