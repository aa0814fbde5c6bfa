#pragma once

#include <array>

#include "engine/component.h"
#include "engine/coroutine.h"
#include "engine/ref.h"
#include "rules/card_values.h"

namespace engine {
class GameObject;
}

namespace scopa {

// The table's answer to a tap on a card that came while the cards were
// still moving: the card's body gives a short shake, so the player sees
// the tap was heard and that the table is not ready yet. While it is live
// it fills the match's hook (MatchHooks::ToccoInAttesa).
class CardNudge : public engine::Component {
public:
    static constexpr double kDurata = 0.4;
    // Degrees, at the start of the shake.
    static constexpr float kAmpiezza = 8.0f;

    // Index CardId - 1: each card's body, the object that carries its pictures.
    std::array<engine::Ref<engine::GameObject>, kCarteNelMazzo> Corpi;

    void OnEnable() override;
    void OnDisable() override;

    void Scuoti(int carta);

private:
    engine::Coroutine Scossa(engine::Ref<engine::GameObject> corpo);
    std::array<engine::CoroutineHandle, kCarteNelMazzo> scosse_{};
};

}  // namespace scopa
