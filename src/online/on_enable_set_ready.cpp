/*
 * Polls for the match controller, then sends ready once after a pause. trovato_ ends the polling
 * for good, so the coroutine starts a single time.
 */
#include "online/on_enable_set_ready.h"

#include "engine/device.h"
#include "engine/idle.h"
#include "match/custom_scripts.h"

namespace scopa {

void OnEnableSetReady::Update() {
    if (trovato_) return;
    controller_ = device().world().findObjectOfType<CustomScripts>();
    if (!controller_) return;
    trovato_ = true;
    StartCoroutine(AnnunciaPronto());
}

double OnEnableSetReady::updateIdleUntil(double) const { return trovato_ ? engine::kNoWork : engine::kNextFrame; }

engine::Coroutine OnEnableSetReady::AnnunciaPronto() {
    co_await engine::WaitSeconds{kSecondiPrimaDelPronto};
    // Checked again because the controller may have gone during the wait.
    if (controller_) controller_->SendReady();
}

}  // namespace scopa
