/*
 * Builds a canvas with a pill, its text and the fader over both, then hands text and fader to the
 * toast component, which needs the two references to show a message.
 */
#include "app/scenes/toast_panel.h"

#include "app/scenes/ui_kit.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "shell/toast_message.h"

namespace scopa {

namespace {
// Above the sign-in screen (50) and every page of the scenes.
constexpr int kToastSortingOrder = 90;
}  // namespace

void buildToastPanel(engine::Device& device) {
    if (!engine::ui::EventSystem::attached(device)) return;
    using namespace ui_kit;
    engine::GameObject& tela = canvas(device, "CanvasToast", kToastSortingOrder);
    ToastMessage& toast = tela.addComponent<ToastMessage>();
    engine::GameObject& pillola =
        place(panel(device, "Toast", tela, {0.12f, 0.12f, 0.12f, 0.92f}, false), {0.5f, 0.13f}, {620, 64});
    engine::CanvasGroup& fader = pillola.addComponent<engine::CanvasGroup>();
    // Starts invisible and out of the way of presses; the group covers the pill and the text
    // inside it.
    fader.alpha = 0.0f;
    fader.interactable = false;
    fader.blocksRaycasts = false;
    engine::Text& testo = label(device, "TestoToastSimulato", pillola, "", 26.0f, colors::kLight);
    testo.wrap = true;
    stretch(testo.gameObject(), 12.0f);
    // Set last, once both objects exist.
    toast.TestoToastSimulato = &testo;
    toast.CanvasToastSimulato = &fader;
}

}  // namespace scopa
