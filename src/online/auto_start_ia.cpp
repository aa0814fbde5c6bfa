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
    if (!attende() || chiamato) return engine::kNoWork;
    return engine::countUpReachesAt(time().time, count, TempoDelayAvviaIA, frameStep);
}

void AutoStartIA::skipUpdates(int frames, double frameStep) {
    if (attende()) count = engine::countUp(count, frames, frameStep);
}

void AutoStartIA::Update() {
    if (!attende()) return;
    count += static_cast<float>(time().deltaTime);
    if (count >= TempoDelayAvviaIA && !chiamato) {
        chiamato = true;
        CloseRoomAndStartIA(device());
    }
}

}  // namespace scopa
