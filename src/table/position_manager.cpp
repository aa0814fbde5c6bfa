/*
 * Finds free table slots by scanning PosTableChck, which Start sizes from PosTavolo, so the
 * anchors must be filled before Start runs.
 */
#include "table/position_manager.h"

#include "engine/device.h"

namespace scopa {

void PositionManager::Start() {
    PosTableChck.assign(PosTavolo.size(), false);
    device().statics<PositionManagerStatics>().Instance = this;
}

PositionManager* PositionManager::Instance(engine::Device& device) {
    return device.statics<PositionManagerStatics>().Instance.get();
}

int PositionManager::PrimoSlotLibero() const { return SlotLiberoNumero(0); }

int PositionManager::SlotLiberoNumero(int pos) const {
    if (pos < 0) return -1;
    int liberi = 0;
    for (std::size_t slot = 0; slot < PosTableChck.size(); ++slot) {
        if (PosTableChck[slot]) continue;
        // With slots 0 and 2 taken, pos 1 passes over slot 1 and returns 3.
        if (liberi == pos) return static_cast<int>(slot);
        ++liberi;
    }
    return -1;
}

}  // namespace scopa
