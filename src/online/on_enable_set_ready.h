#pragma once

#include "engine/component.h"
#include "engine/coroutine.h"
#include "engine/ref.h"

namespace scopa {

class CustomScripts;

// Announces this device ready to the match controller a second after the
// controller first appears on the table: the master creates it, the guest
// receives its copy some frames later, and the pause lets the copy set
// itself up first.
class OnEnableSetReady : public engine::Component {
public:
    static constexpr double kSecondiPrimaDelPronto = 1.0;

    void Update() override;
    // Looks for the controller every frame until it has found it.
    double updateIdleUntil(double frameStep) const override;

private:
    engine::Coroutine AnnunciaPronto();

    engine::Ref<CustomScripts> controller_;
    bool trovato_ = false;
};

}  // namespace scopa
