/*
 * OnEnable only replaces text with the English string; the early returns leave the text as it is,
 * so nothing here puts Italian back.
 */
#include "shell/language_manager.h"

#include "engine/device.h"
#include "engine/game_object.h"
#include "rules/constant_variables.h"

namespace scopa {

void LanguageManager::OnEnable() {
    ConstantVariables& costanti = device().statics<ConstantVariables>();
    if (costanti.ForceItalian) return;
    if (costanti.LinguaApp(device().facts().systemLanguage()) != 1) return;
    engine::Text* testo = Testorelativo ? Testorelativo.get() : gameObject().getComponent<engine::Text>();
    if (testo) testo->text = SostituzioneEng;
}

}  // namespace scopa
