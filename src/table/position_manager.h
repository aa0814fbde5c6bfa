#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/ref.h"

namespace engine {
class Device;
class GameObject;
}  // namespace engine

namespace scopa {

class PositionManager;

struct PositionManagerStatics {
    engine::Ref<PositionManager> Instance;
};

// The named places of the table that the match logic sends cards to. Every
// anchor is a scene object; the match reads its world position.
class PositionManager : public engine::Component {
public:
    // Slots from this index up are overflow places whose cards the table
    // tidy-up moves back into free regular slots.
    static constexpr int kSlotRegolari = 6;

    std::vector<engine::Ref<engine::GameObject>> PosMaster;    // local hand, one per card
    std::vector<engine::Ref<engine::GameObject>> PosOpponent;  // opponent's hand
    std::vector<engine::Ref<engine::GameObject>> PosTavolo;    // table slots, regular then overflow
    // Where a capture is shown: 0 the played card, then the captured cards in order.
    std::vector<engine::Ref<engine::GameObject>> PosEvidenziate;
    engine::Ref<engine::GameObject> PosVinteMaster;
    engine::Ref<engine::GameObject> PosVintOpponent;
    engine::Ref<engine::GameObject> PosMazzo;     // the deck on the table
    engine::Ref<engine::GameObject> PosMazzoOUT;  // off the table, where undealt cards wait
    // One flag per table slot: it holds a card. Kept up to date by the
    // match's slot check.
    std::vector<bool> PosTableChck;

    void Start() override;

    static PositionManager* Instance(engine::Device& device);

    // The lowest free table slot, or -1 when every slot is taken.
    int PrimoSlotLibero() const;
    // The table slot that is the free one numbered `pos` (from 0, in slot
    // order), or -1 when fewer than pos + 1 slots are free.
    int SlotLiberoNumero(int pos) const;
};

}  // namespace scopa
