/*
 * Runs the panel for an opponent who left: enabling it hides the body, may show an interstitial
 * and starts a timed coroutine, which pays the award and then reveals the body.
 */
#include "online/menu_avversario_disconnesso.h"

#include "engine/device.h"
#include "online/results_panel_state.h"
#include "scoring/results_hooks.h"
#include "scoring/running_total.h"

namespace scopa {

void menuAvversarioDisconnesso::OnEnable() {
    mostraContenitore(false);
    for (const auto& oggetto : ToReableAtStart) {
        if (oggetto) oggetto->setActive(true);
    }
    const ResultsHooks& hooks = device().statics<ResultsHooks>();
    // The results panel shows its own interstitial; one is enough.
    if (!pannelloRisultatiAperto(device()) && hooks.ShowInterstitial) hooks.ShowInterstitial();
    StartCoroutine(MostraDopoIlPremio());
}

void menuAvversarioDisconnesso::OnDisable() { mostraContenitore(false); }

// The wait length comes from the shared results hooks. The score is added before the body appears,
// and it is added even when no Container is assigned.
engine::Coroutine menuAvversarioDisconnesso::MostraDopoIlPremio() {
    co_await engine::WaitSeconds{device().statics<ResultsHooks>().delayAttivazione};
    AddScore(device(), kPuntiPerAbbandonoAvversario);
    mostraContenitore(true);
}

void menuAvversarioDisconnesso::mostraContenitore(bool visibile) {
    if (Container) Container->setActive(visibile);
}

}  // namespace scopa
