/*
 * Runs the connection test without depending on the start screen, whose registered pointer is null
 * when none is live.
 */
#include "decks/start_screen_port.h"

#include "engine/device.h"

namespace scopa {

bool nessunaConnessione(engine::Device& device) {
    if (StartScreenPort* schermata = device.statics<DeckPorts>().schermata) return schermata->ThereIsNOConnection();
    if (device.facts().isNetworkReachable()) return false;
    device.log().info("no network connection");
    return true;
}

}  // namespace scopa
