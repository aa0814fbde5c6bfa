// The launcher scene's matchmaking part: the launcher, its connecting
// panel with the time-out watchdog, the friend-not-found message and the
// retry label. The start screen's menus join it here.

#include "app/scenes/game_scenes.h"
#include "app/scenes/scene_parts.h"
#include "online/launcher.h"
#include "online/panel_connettendomi.h"

namespace scopa {

using scene_parts::pannello;
using scene_parts::testo;

void buildLauncherScene(engine::Device& device) {
    engine::GameObject& canvas = device.createObject("Canvas");
    Launcher& launcher = device.createObject("Launcher").addComponent<Launcher>();

    engine::GameObject& connessione = pannello(device, "ConnectingPanel", &canvas, false);
    testo(device, "Connettendomi", &connessione, "Connessione in corso...");
    PanelConnettendomi& watchdog = connessione.addComponent<PanelConnettendomi>();
    watchdog.PanelNoConnessione = &pannello(device, "PanelNoConnessione", &canvas, false);

    launcher.ScrittaRiprova = &pannello(device, "ScrittaRiprova", &connessione, false);
    launcher.ErroreAmici = &pannello(device, "ErroreAmici", &canvas, false);
    launcher.feedbackText = &testo(device, "FeedbackText", &canvas);
    // The connecting panel's exit: back to the menu, with nothing left open.
    launcher.BottoneEsci = [connessione = engine::Ref<engine::GameObject>(&connessione),
                            launcher = engine::Ref<Launcher>(&launcher)] {
        if (connessione) connessione->setActive(false);
        if (launcher) launcher->Disconnect();
    };
}

}  // namespace scopa
