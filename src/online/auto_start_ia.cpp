#include "online/auto_start_ia.h"

#include "engine/device.h"
#include "engine/idle.h"
#include "online/close_room_and_start_ia.h"
#include "rules/match_setup.h"

namespace scopa {
namespace {

constexpr float kSecondiPrimaDelBot = 5.0f;

}  // namespace

void AutoStartIA::Start() { TempoDelayAvviaIA = kSecondiPrimaDelBot; }

bool AutoStartIA::attende() const { return device().statics<MatchSetup>().PlayFriendState == 0; }

double AutoStartIA::updateIdleUntil(double frameStep) const {
    if (!attende()) return engine::kNoWork;
    // Once asked, only the room's answer, which events bring, can move it.
    if (chiamato) return !avviato_ && StanzaChiusaSoloConMe(device()) ? engine::kNextFrame : engine::kNoWork;
    return engine::countUpReachesAt(time().time, count, TempoDelayAvviaIA, frameStep);
}

void AutoStartIA::skipUpdates(int frames, double frameStep) {
    if (attende() && !chiamato) count = engine::countUp(count, frames, frameStep);
}

void AutoStartIA::Update() {
    if (!attende()) return;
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
