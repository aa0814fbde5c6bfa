#include "online/auto_start_ia.h"

#include "engine/device.h"
#include "online/close_room_and_start_ia.h"
#include "rules/match_setup.h"

namespace scopa {
namespace {

constexpr float kSecondiPrimaDelBot = 5.0f;

}  // namespace

void AutoStartIA::Start() { TempoDelayAvviaIA = kSecondiPrimaDelBot; }

void AutoStartIA::Update() {
    if (device().statics<MatchSetup>().PlayFriendState != 0) return;
    if (chiamato) {
        // The room's own answer decides; a player who got in before the
        // room closed takes this device to the match table first, and this
        // waiting table goes with the scene.
        if (!avviato_ && StanzaChiusaSoloConMe(device())) {
            avviato_ = true;
            StartIAMatch(device());
        }
        return;
    }
    count += static_cast<float>(time().deltaTime);
    if (count >= TempoDelayAvviaIA) {
        chiamato = true;
        CloseRoomAndStartIA(device());
    }
}

}  // namespace scopa
