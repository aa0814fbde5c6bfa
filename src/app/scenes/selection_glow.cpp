/*
 * Tints a card's halo to follow its selection state, writing the colour on the first update and
 * then only when the state changes.
 */
#include "app/scenes/selection_glow.h"

#include "engine/idle.h"
#include "engine/ui/sprite_renderer.h"

namespace scopa {

double SelectionGlow::updateIdleUntil(double) const { return engine::kNoWork; }

void SelectionGlow::Update() {
    if (!card || !glow) return;
    const AnimazioneSelezione look = card->AttivaAnimazioneSelezione;
    // shown_ starts as Nessuna, so painted_ is what lets the first update write the colour even
    // for that state.
    if (painted_ && look == shown_) return;
    painted_ = true;
    shown_ = look;
    switch (look) {
        case AnimazioneSelezione::Candidata:
            glow->color = {1.0f, 0.80f, 0.25f, 0.95f};
            break;
        case AnimazioneSelezione::Scelta:
            glow->color = {0.55f, 1.0f, 0.65f, 1.0f};
            break;
        case AnimazioneSelezione::Nessuna:
            glow->color = {1.0f, 1.0f, 1.0f, 0.0f};
            break;
    }
}

}  // namespace scopa
