#pragma once

#include "engine/component.h"
#include "engine/coroutine.h"
#include "engine/ref.h"
#include "engine/ui/text.h"

namespace engine {
class Device;
class GameObject;
}  // namespace engine

namespace scopa {

class UIManager;

struct UIManagerStatics {
    engine::Ref<UIManager> Instance;
};

// The table HUD's controls for a capture: the darkening that covers the
// table while the captured cards are shown, the two falsetta button pairs,
// and the hold and release of the table that keep the cards, the overlay and
// the next turn in step.
class UIManager : public engine::Component {
public:
    // Shade behind either button pair.
    engine::Ref<engine::GameObject> BgScelta;
    // Trust the opponent's falsetta / turn the card over.
    engine::Ref<engine::GameObject> BottoneOkCarte;
    engine::Ref<engine::GameObject> BottoneGIRACarte;
    // Lay the chosen falsetta claim / cancel it.
    engine::Ref<engine::GameObject> ButtonConfirmBluff;
    engine::Ref<engine::GameObject> ButtonDenyBluff;
    // The falsetta switch of the local turn.
    engine::Ref<engine::GameObject> ButtonBluffa;
    // The falsetta result message; its parent carries the fade group.
    engine::Ref<engine::Text> testoRisultatoBluff;

    void Start() override;

    static UIManager* Instance(engine::Device& device);

    void SetButtonConfirmCardsVisible(bool visible);
    void SetConfirmBLUFFVISIBLE(bool visible);
    // On every capture: the trust controls when the opponent laid a
    // falsetta, the darkening, and the hold for the pile delay in force.
    void IniziaPoggiaCarte(bool mossaAvversario, bool falsetta, float secondiPrimaDiMettereLeCarteInWin);
    // Hold every wait of the table (this hold, every card's pending moves
    // and turns, the next-turn wait) for t seconds from now; release ends
    // them all so that what was pending happens on the next frame.
    void SetWaitCardsOnTable(float t);
    void StopWaitCardsOnTable();

    // Seconds left before the darkening lifts and the trust controls go.
    float attesaFineAnim() const { return attesaFineAnim_; }

private:
    engine::Coroutine DelayFineAnim(float delay);

    float attesaFineAnim_ = 0.0f;
};

}  // namespace scopa
