/*
 * Reads the results panel's state from the table, counting a panel under an inactive parent as
 * closed.
 */
#include "online/results_panel_state.h"

#include "rules/cards_manager.h"

namespace scopa {

bool pannelloRisultatiAperto(engine::Device& device) {
    const CardsManager* tavolo = CardsManager::Instance(device);
    return tavolo && tavolo->EndGamePanel && tavolo->EndGamePanel->activeInHierarchy();
}

}  // namespace scopa
