#pragma once

#include "engine/component.h"
#include "engine/ref.h"

namespace scopa {

class ComandiFalsetta;
class CustomScripts;

// How the falsetta switch looks: while armed it cannot be pressed (it
// disarms only through a cleared selection), so it shows lit and says what
// the player does next, step by step as the falsetta is made.
class FalsettaSwitchLook : public engine::Component {
public:
    void Update() override;
    // Only the switch's look follows the controls, and only a person's tap
    // on it in a window reads whether it can be pressed.
    double updateIdleUntil(double frameStep) const override;

private:
    enum class Passo { Spento, SceltaCarta, SceltaClaim, Conferma };
    Passo passo(const ComandiFalsetta& comandi);

    Passo passoMostrato_ = Passo::Spento;
    bool shownOnce_ = false;
    engine::Ref<CustomScripts> partita_;
};

}  // namespace scopa
