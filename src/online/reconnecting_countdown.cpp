/*
 * Shows how long this device may still rejoin, rewriting the label from the room client on each
 * update; rounding up turns 0.2 into "1 secondo".
 */
#include "online/reconnecting_countdown.h"

#include <cmath>

#include "engine/idle.h"
#include "engine/ui/text.h"
#include "net/room_client.h"

namespace scopa {

void ReconnectingCountdown::Update() {
    if (!Secondi) return;
    const int secondi = static_cast<int>(std::ceil(net::roomClient(device()).rejoinSecondsLeft()));
    Secondi->text = secondi == 1 ? "1 secondo" : std::to_string(secondi) + " secondi";
}

double ReconnectingCountdown::updateIdleUntil(double) const { return engine::kNoWork; }

}  // namespace scopa
