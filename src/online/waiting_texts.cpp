/*
 * Fills the waiting screen's labels and the friend code line when their objects are enabled.
 * righeAttesa chooses the wording from its arguments alone; the components gather the device's
 * settings and skip unassigned labels.
 */
#include "online/waiting_texts.h"

#include "engine/device.h"
#include "rules/match_setup.h"
#include "online/pref_keys.h"
#include "rules/constant_variables.h"

namespace scopa {

RigheAttesa righeAttesa(bool partitaConAmico, engine::SystemLanguage lingua, bool forceItalian) {
    const bool italiano = lingua == engine::SystemLanguage::Italian;
    if (partitaConAmico) {
        if (italiano) return {"In attesa della connessione del tuo amico...", "...per cominciare la partita"};
        return {"Waiting for your friend ...", "... to join the game"};
    }
    // On an English device with forceItalian set, a random match gets these lines, while a friend
    // match has already returned the English ones.
    if (italiano || forceItalian) {
        return {"In attesa di trovare un giocatore disponibile...", "...ricerca partita in corso"};
    }
    return {"Waiting to find an available player ...", "... search for game in progress"};
}

void OnEnableMatchMakingValueText::OnEnable() {
    // Any nonzero friend state counts as a friend match.
    const bool conAmico = device().statics<MatchSetup>().PlayFriendState != 0;
    const RigheAttesa righe = righeAttesa(conAmico, device().facts().systemLanguage(),
                                          device().statics<ConstantVariables>().ForceItalian);
    if (TestoSopra) TestoSopra->text = righe.sopra;
    if (TestoSotto) TestoSotto->text = righe.sotto;
}

void OnEnableValueGiocaConAmici::OnEnable() {
    // With no nickname stored the line is left empty.
    if (Testo) Testo->text = device().prefs().getString(kNomeFittizioKey, "");
}

}  // namespace scopa
