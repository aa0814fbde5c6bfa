/*
 * Runs the on-screen side of a capture: IniziaPoggiaCarte starts the darkening and a countdown,
 * and DelayFineAnim lifts the darkening when the countdown ends. The time left is kept in
 * attesaFineAnim_, so SetWaitCardsOnTable can stretch or end a wait already running, in step with
 * the cards and the next turn.
 */
#include "table/ui_manager.h"

#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/ui/canvas_group.h"
#include "table/animazione_oscura.h"
#include "table/card_properties.h"
#include "table/next_turn_wait.h"

namespace scopa {
namespace {

void setActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (object) object->setActive(active);
}

}  // namespace

void UIManager::Start() {
    device().statics<UIManagerStatics>().Instance = this;
    // The message starts invisible through its parent's fade group; a label without such a parent
    // is left alone.
    if (testoRisultatoBluff) {
        if (engine::GameObject* box = testoRisultatoBluff->gameObject().parent()) {
            if (auto* fade = box->getComponent<engine::CanvasGroup>()) fade->alpha = 0.0f;
        }
    }
    SetButtonConfirmCardsVisible(false);
    SetConfirmBLUFFVISIBLE(false);
    setActive(ButtonBluffa, false);
}

UIManager* UIManager::Instance(engine::Device& device) { return device.statics<UIManagerStatics>().Instance.get(); }

void UIManager::SetButtonConfirmCardsVisible(bool visible) {
    // The other button pair uses this shade too, so the later of the two calls decides whether it
    // shows.
    setActive(BgScelta, visible);
    setActive(BottoneOkCarte, visible);
    setActive(BottoneGIRACarte, visible);
}

void UIManager::SetConfirmBLUFFVISIBLE(bool visible) {
    setActive(BgScelta, visible);
    setActive(ButtonConfirmBluff, visible);
    setActive(ButtonDenyBluff, visible);
}

void UIManager::IniziaPoggiaCarte(bool mossaAvversario, bool falsetta, float secondiPrimaDiMettereLeCarteInWin) {
    if (mossaAvversario && falsetta) SetButtonConfirmCardsVisible(true);
    if (AnimazioneOscura* overlay = AnimazioneOscura::instance(device())) overlay->IniziaAnimazione();
    StartCoroutine(DelayFineAnim(secondiPrimaDiMettereLeCarteInWin));
}

engine::Coroutine UIManager::DelayFineAnim(float delay) {
    attesaFineAnim_ = delay;
    // Read anew every frame: holding or releasing the table rewrites it.
    co_await engine::WaitCountdown{attesaFineAnim_};
    // Runs after every capture, even one that never showed the buttons; hiding them again changes
    // nothing.
    SetButtonConfirmCardsVisible(false);
    if (AnimazioneOscura* overlay = AnimazioneOscura::instance(device())) overlay->EndAnimazione();
}

void UIManager::SetWaitCardsOnTable(float t) {
    attesaFineAnim_ = t;
    CardProperties::SetTimeAllCorutineCards(device(), t);
    device().statics<NextTurnWait>().sNextTurn = t;
}

void UIManager::StopWaitCardsOnTable() { SetWaitCardsOnTable(0.0f); }

}  // namespace scopa
