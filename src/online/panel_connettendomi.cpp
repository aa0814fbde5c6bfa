/*
 * Counts how long a connection attempt takes, driven by the state it shares with the launcher. A
 * request restarts the count, and reaching riprova seconds ends the attempt in tempoScaduto.
 */
#include "online/panel_connettendomi.h"

#include "engine/device.h"
#include "engine/idle.h"
#include "net/room_client.h"
#include "online/launcher.h"
#include "online/scene_names.h"

namespace scopa {

void PanelConnettendomi::Update() {
    // A reference to the shared state, so moving to InCorso below consumes the request and the
    // count is not zeroed every frame.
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

double PanelConnettendomi::updateIdleUntil(double frameStep) const {
    switch (Launcher::ConnectingToServer(device())) {
        case StatoConnessione::Richiesta: return engine::kNextFrame;
        case StatoConnessione::InCorso: return engine::countUpReachesAt(time().time, count, riprova, frameStep);
        // One more update is needed to clear a leftover count; after that there is nothing to do.
        case StatoConnessione::Inattivo: return count == 0.0f ? engine::kNoWork : engine::kNextFrame;
    }
    return engine::kNextFrame;
}

void PanelConnettendomi::skipUpdates(int frames, double frameStep) {
    if (Launcher::ConnectingToServer(device()) == StatoConnessione::InCorso) {
        count = engine::countUp(count, frames, frameStep);
    }
}

void PanelConnettendomi::tempoScaduto() {
    // countError outlives the panel being hidden. Three time-outs raise it from 0 to 3, and the
    // fourth finds 3 > 2 and loads the scene.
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
