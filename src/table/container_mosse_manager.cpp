#include "table/container_mosse_manager.h"

#include <vector>

#include "engine/device.h"
#include "engine/game_object.h"
#include "rules/move_log.h"
#include "table/visualizza_elenco_carte.h"

namespace scopa {

void ContainerMosseManager::OnEnable() {
    ClearValues();
    CreaListaMosse();
}

void ContainerMosseManager::ClearValues() {
    if (!Contenitore) return;
    // Out of the list at once, destroyed at the end of the frame, so that
    // the rows built next are the only ones there.
    const std::vector<engine::GameObject*> righe = Contenitore->children();
    for (engine::GameObject* riga : righe) {
        riga->setActive(false);
        riga->setParent(nullptr);
        device().destroy(*riga);
    }
}

void ContainerMosseManager::CreaListaMosse() {
    if (!Contenitore) return;
    for (const ConstantMoves& mossa : constantVariables(device()).ListaMosse) {
        engine::GameObject* riga = device().instantiate(PrefabRiga);
        auto* elenco = riga ? riga->getComponent<VisualizzaElencoCarte>() : nullptr;
        if (!elenco) {
            device().log().warning("ContainerMosseManager: no row template \"" + PrefabRiga + "\"");
            if (riga) device().destroy(*riga);
            return;
        }
        riga->setParent(Contenitore.get(), false);
        elenco->InizializzaMossa(mossa);
    }
}

}  // namespace scopa
