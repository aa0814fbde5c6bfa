#include "online/panel_connettendomi.h"

#include "engine/device.h"
#include "net/room_client.h"
#include "online/launcher.h"
#include "online/scene_names.h"

namespace scopa {

void PanelConnettendomi::Update() {
    StatoConnessione& stato = Launcher::ConnectingToServer(device());
    switch (stato) {
        case StatoConnessione::Richiesta:
            count = 0.0f;
            stato = StatoConnessione::InCorso;
            break;
        case StatoConnessione::InCorso:
            count += static_cast<float>(time().deltaTime);
            if (count >= riprova) tempoScaduto();
            break;
        case StatoConnessione::Inattivo:
            count = 0.0f;
            break;
    }
}

void PanelConnettendomi::tempoScaduto() {
    if (countError > kTimeoutPrimaDelCaricamento) {
        count = 0.0f;
        device().scenes().load(kLoadingConnectionScene);
        return;
    }
    if (PanelNoConnessione) PanelNoConnessione->setActive(true);
    net::RoomClient& client = net::roomClient(device());
    if (client.isConnected()) client.disconnect();
    ++countError;
    gameObject().setActive(false);
}

}  // namespace scopa
