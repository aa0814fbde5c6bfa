#include "app/scenes/falsetta_switch_look.h"

#include "app/scenes/ui_kit.h"
#include "engine/game_object.h"
#include "engine/idle.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "match/comandi_falsetta.h"

namespace scopa {

double FalsettaSwitchLook::updateIdleUntil(double) const { return engine::kNoWork; }

void FalsettaSwitchLook::Update() {
    const ComandiFalsetta* comandi = ComandiFalsetta::Instance(device());
    if (!comandi) return;
    const bool armed = comandi->falsettaNextCall;
    if (shownOnce_ && armed == armedShown_) return;
    shownOnce_ = true;
    armedShown_ = armed;
    if (auto* button = GetComponent<engine::ui::Button>()) {
        button->interactable = !armed;
        // Armed, the disabled look would read as "off": keep it lit.
        button->colors.disabled = {1.0f, 1.0f, 1.0f, 1.0f};
    }
    if (auto* face = GetComponent<engine::ui::Image>()) {
        face->color = armed ? ui_kit::colors::kGold : engine::Color{0.88f, 0.88f, 0.84f, 1.0f};
    }
    if (auto* caption = gameObject().getComponentInChildren<engine::Text>(true)) {
        caption->text = armed ? "Falsetta: scegli la carta" : "Falsetta";
        caption->fontSize = armed ? 18.0f : 24.0f;
        // The armed caption is wider than the button: two lines inside it.
        caption->wrap = true;
    }
}

}  // namespace scopa
