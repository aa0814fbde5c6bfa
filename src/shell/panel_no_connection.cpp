/*
 * Holds a message at full opacity for a while, fades it out, then deactivates its object. The
 * state is count, the hold time left, and the alpha of myc. Update and skipUpdates both move it
 * through advance, so skipped frames count down the same way.
 */
#include "shell/panel_no_connection.h"

#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/idle.h"

namespace scopa {

void PanelNoConnection::OnEnable() {
    if (!Generico) restart();
}

void PanelNoConnection::restart() {
    if (myc) myc->alpha = 1.0f;
    count = tempoPrimaDiSparire;
}

void PanelNoConnection::Int(const std::string& testo) {
    if (Testo) Testo->text = testo;
    // Needed here because OnEnable leaves the countdown alone when Generico is set.
    restart();
    gameObject().setActive(true);
}

// Returns true once the fade is over. Alpha drops by one per second, so a full fade lasts about a
// second after the hold.
bool PanelNoConnection::advance(float deltaTime) {
    if (count > 0.0f) {
        count -= deltaTime;
        return false;
    }
    if (!myc) return true;
    myc->alpha -= deltaTime;
    return myc->alpha <= 0.0f;
}

void PanelNoConnection::Update() {
    if (advance(static_cast<float>(time().deltaTime))) gameObject().setActive(false);
}

double PanelNoConnection::updateIdleUntil(double frameStep) const {
    const double now = time().time;
    if (count > 0.0f) return engine::countDownReachesAt(now, count, 0.0f, frameStep);
    // Without myc, advance reports the end as soon as the hold is over, so the next frame must
    // run.
    if (!myc) return engine::kNextFrame;
    return engine::countDownReachesAt(now, myc->alpha, 0.0f, frameStep);
}

void PanelNoConnection::skipUpdates(int frames, double frameStep) {
    for (int i = 0; i < frames; ++i) advance(static_cast<float>(frameStep));
}

}  // namespace scopa
