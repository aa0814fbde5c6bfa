#pragma once

#include <string>

#include "engine/web_request.h"

namespace engine {
class Device;
}

namespace scopa {

// What the deck download and the customisation panel ask of the start
// screen, which lives in the layer above them: the connection test, the
// download overlay, the notice for a deck that cannot be chosen yet, and the
// page switch. The start screen registers itself while it is live
// (device.statics<DeckPorts>()); without it (a tool, a test) the download
// still runs, with nothing to show.
class StartScreenPort {
public:
    // True, after showing the no-connection message, when there is no network.
    virtual bool ThereIsNOConnection() = 0;
    virtual void SetStateDownload(bool state) = 0;
    // The download overlay's progress, while it shows.
    virtual void ProgressoDownload(const engine::WebProgress& progress) = 0;
    // Closes the download overlay and tells the player why, in a message.
    virtual void DownloadNonRiuscito(const std::string& messaggio) = 0;
    virtual void MostraNonSelezionabile() = 0;
    virtual void AbilitaPannello(int idx) = 0;

protected:
    ~StartScreenPort() = default;
};

struct DeckPorts {
    StartScreenPort* schermata = nullptr;
};

// The start screen's test when it is there; otherwise the device's own
// reachability, logged.
bool nessunaConnessione(engine::Device& device);

}  // namespace scopa
