#pragma once

#include "engine/component.h"
#include "engine/ref.h"
#include "table/card_properties.h"

namespace engine {
class SpriteRenderer;
}

namespace scopa {

// Shows a card's selection look from above, where rocking and a small rise
// are hard to see: a halo behind the card, gold while it is a candidate,
// bright while it is chosen, none otherwise.
class SelectionGlow : public engine::Component {
public:
    engine::Ref<CardProperties> card;
    engine::Ref<engine::SpriteRenderer> glow;

    void Update() override;
    // It only changes what is drawn.
    double updateIdleUntil(double frameStep) const override;

private:
    AnimazioneSelezione shown_ = AnimazioneSelezione::Nessuna;
    bool painted_ = false;
};

}  // namespace scopa
