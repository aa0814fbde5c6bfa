/*
 * Turns presses on the falsetta controls into calls on the match controller, and fades the result
 * message. A tapped hand card passes through SetCartaAskIfFalsetta to ScegliSECalaFalsetta, which
 * either plays it normally or opens a claim that ConfirmBluff later lays or drops. The armed flag
 * and the remembered card link these steps, so the card must be stored before the choice runs.
 * Handlers look up the table objects on each call and tolerate their absence.
 */
#include "match/comandi_falsetta.h"

#include <algorithm>

#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/idle.h"
#include "engine/ui/canvas_group.h"
#include "match/custom_scripts.h"
#include "rules/cards_manager.h"
#include "rules/match_setup.h"
#include "rules/move_log.h"
#include "table/ui_manager.h"

namespace scopa {
namespace {

constexpr float kSecondiMessaggio = 4.0f;
// The message's timer stops here, a second after the message has gone.
constexpr float kFineTimerMessaggio = -1.0f;

}  // namespace

ComandiFalsetta* ComandiFalsetta::Instance(engine::Device& device) {
    return device.statics<ComandiFalsettaStatics>().Instance.get();
}

void ComandiFalsetta::Awake() { device().statics<ComandiFalsettaStatics>().Instance = this; }

// The lookup repeats on each call until it finds a controller, so callers must handle null.
CustomScripts* ComandiFalsetta::controllore() {
    // One controller per table; it arrives over the network after this.
    if (!controllore_) controllore_ = device().world().findObjectOfType<CustomScripts>();
    return controllore_.get();
}

void ComandiFalsetta::SetBluffButtonState(bool armato, bool visibile) {
    UIManager* ui = UIManager::Instance(device());
    const CardsManager* tavolo = CardsManager::Instance(device());
    // Outside the falsetta mode, or with no table or an empty one, both arguments are overridden,
    // so an armed request still ends hidden, unarmed and pressable.
    const bool disponibile =
        device().statics<MatchSetup>().IsScopaFalsetta && tavolo && !tavolo->CarteTavolo.empty();
    if (!disponibile) {
        armato = false;
        visibile = false;
    }
    if (ui && ui->ButtonBluffa) ui->ButtonBluffa->setActive(visibile);
    switchPremibile = !armato;
    falsettaNextCall = armato;
}

void ComandiFalsetta::SwithchFalsetta() {
    const UIManager* ui = UIManager::Instance(device());
    // Visibility is read from the button itself, so a missing HUD or button counts as hidden and
    // the press is only logged.
    const bool visibile = ui && ui->ButtonBluffa && ui->ButtonBluffa->activeSelf();
    if (!visibile || !switchPremibile) {
        device().log().info("falsetta switch not available now");
        return;
    }
    SetBluffButtonState(!falsettaNextCall, true);
}

void ComandiFalsetta::SetCartaAskIfFalsetta(CardId carta) {
    cartaDaGiocare = carta;
    ScegliSECalaFalsetta(falsettaNextCall);
}

void ComandiFalsetta::ScegliSECalaFalsetta(bool comeFalsetta) {
    CustomScripts* partita = controllore();
    const CardsManager* tavolo = CardsManager::Instance(device());
    if (!partita || !tavolo) return;
    // The empty table is tested again here because a claim needs at least one table card; an armed
    // card is then played normally.
    if (!comeFalsetta || tavolo->CarteTavolo.empty()) {
        partita->CartaAttualmenteSelezionata(cartaDaGiocare, false);
        return;
    }
    // Copied before the controller is called, so the single-card test and the card claimed both
    // come from the table as it stood at the tap.
    const std::vector<CardId> carteSulTavolo = tavolo->CarteTavolo;
    partita->EvidenziaTuttePerFalsetta(cartaDaGiocare);
    // With one card there is nothing to choose: it is claimed and laid.
    if (carteSulTavolo.size() == 1) {
        // The selection must come first: ConfirmBluff refuses to act while the list of chosen
        // cards is empty.
        partita->CartaSelezionataDaSelezione(carteSulTavolo.front());
        ConfirmBluff(true);
    }
}

void ComandiFalsetta::ConfirmBluff(bool conferma) {
    CustomScripts* partita = controllore();
    if (!partita || partita->StatoFalsetta != FaseFalsetta::SceltaClaim ||
        partita->CombinazioneSelezioneInCorso.empty()) {
        device().log().info("no falsetta claim to lay or drop");
        return;
    }
    if (UIManager* ui = UIManager::Instance(device())) ui->SetConfirmBLUFFVISIBLE(false);
    if (conferma) {
        ConfirmFalsetteCarts();
    } else {
        partita->DisabilitaSelectAnimazione();
    }
}

void ComandiFalsetta::ConfirmFalsetteCarts() {
    if (CustomScripts* partita = controllore()) partita->GiocaFalsetta();
}

void ComandiFalsetta::SetConfirmCards(bool fiducia) {
    CustomScripts* partita = controllore();
    // Only the device that owes an answer gets past this; the one that laid the falsetta is in
    // AttesaRisposta and is turned away.
    if (!partita || partita->CalledBluff != FalsettaPendente::DaDecidere) {
        device().log().info("no falsetta of the opponent to answer");
        return;
    }
    partita->SendCardsSeen(fiducia, partita->IsMasterClient());
}

void ComandiFalsetta::SetTextResultBluff(RispostaBluff risposta) {
    const bool italiano = constantVariables(device()).ForceItalian ||
                          device().facts().systemLanguage() == engine::SystemLanguage::Italian;
    if (UIManager* ui = UIManager::Instance(device()); ui && ui->testoRisultatoBluff) {
        ui->testoRisultatoBluff->text =
            StringaRispostaBluff(risposta, italiano ? LinguaMessaggi::Italiano : LinguaMessaggi::Inglese);
    }
    // A new message restarts the full count, even if an earlier one is still fading.
    count = kSecondiMessaggio;
    mostraRisultato(1.0f);
}

void ComandiFalsetta::Update() {
    // From 4, the count reaches 1 after three seconds, gives opacity 0.5 at three and a half and 0
    // at four; below -1 the updates stop touching the panel.
    if (count < kFineTimerMessaggio) return;
    count -= static_cast<float>(time().deltaTime);
    mostraRisultato(std::clamp(count, 0.0f, 1.0f));
}

double ComandiFalsetta::updateIdleUntil(double) const { return engine::kNoWork; }

void ComandiFalsetta::mostraRisultato(float opacita) {
    const UIManager* ui = UIManager::Instance(device());
    if (!ui || !ui->testoRisultatoBluff) return;
    // The fade applies to the text's parent, so the whole box disappears with it; without a parent
    // or a CanvasGroup nothing changes.
    engine::GameObject* riquadro = ui->testoRisultatoBluff->gameObject().parent();
    if (auto* dissolvenza = riquadro ? riquadro->getComponent<engine::CanvasGroup>() : nullptr) {
        dissolvenza->alpha = opacita;
    }
}

}  // namespace scopa
