#include "app/scenes/falsetta_switch_look.h"

#include "app/scenes/ui_kit.h"
#include "engine/game_object.h"
#include "engine/idle.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "match/comandi_falsetta.h"
#include "match/custom_scripts.h"

namespace scopa {

double FalsettaSwitchLook::updateIdleUntil(double) const { return engine::kNoWork; }

// What the switch says is the player's next step: arm it, tap the card to
// lay covered, choose the cards the falsetta claims, then lay it or drop it.
FalsettaSwitchLook::Passo FalsettaSwitchLook::passo(const ComandiFalsetta& comandi) {
    if (!comandi.falsettaNextCall) return Passo::Spento;
    if (!partita_) partita_ = device().world().findObjectOfType<CustomScripts>();
    const CustomScripts* partita = partita_.get();
    if (!partita || partita->StatoFalsetta != FaseFalsetta::SceltaClaim) return Passo::SceltaCarta;
    return partita->CombinazioneSelezioneInCorso.empty() ? Passo::SceltaClaim : Passo::Conferma;
}

void FalsettaSwitchLook::Update() {
    const ComandiFalsetta* comandi = ComandiFalsetta::Instance(device());
    if (!comandi) return;
    const Passo ora = passo(*comandi);
    if (shownOnce_ && ora == passoMostrato_) return;
    shownOnce_ = true;
    passoMostrato_ = ora;
    const bool armed = ora != Passo::Spento;
    if (auto* button = GetComponent<engine::ui::Button>()) {
        button->interactable = !armed;
        // Armed, the disabled look would read as "off": keep it lit.
        button->colors.disabled = {1.0f, 1.0f, 1.0f, 1.0f};
    }
    if (auto* face = GetComponent<engine::ui::Image>()) {
        face->color = armed ? ui_kit::colors::kGold : engine::Color{0.88f, 0.88f, 0.84f, 1.0f};
    }
    if (auto* caption = gameObject().getComponentInChildren<engine::Text>(true)) {
        switch (ora) {
            case Passo::Spento: caption->text = "Falsetta"; break;
            case Passo::SceltaCarta: caption->text = "Falsetta: scegli la carta"; break;
            case Passo::SceltaClaim: caption->text = "Falsetta: scegli le carte da dichiarare"; break;
            case Passo::Conferma: caption->text = "Falsetta: calala o annulla"; break;
        }
        caption->fontSize = armed ? 18.0f : 24.0f;
        // The armed captions are wider than the button: two lines inside it.
        caption->wrap = true;
    }
}

}  // namespace scopa
