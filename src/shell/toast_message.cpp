/*
 * Runs a toast through fade-in, stay and fade-out. A request sets the text and the timing and
 * resumes updates; Update then advances the phases and pauses itself once atRest holds. The
 * enabled instance is reached through the device's statics.
 */
#include "shell/toast_message.h"

#include <algorithm>

#include "engine/device.h"
#include "engine/idle.h"

namespace scopa {

ToastMessage* ToastMessage::Instance(engine::Device& device) { return device.statics<ToastStatics>().Instance.get(); }

void ToastMessage::OnEnable() { device().statics<ToastStatics>().Instance = this; }

void ToastMessage::OnDisable() {
    ToastStatics& statics = device().statics<ToastStatics>();
    // Leaves the entry alone when another toast has registered since.
    if (statics.Instance.get() == this) statics.Instance = nullptr;
}

void ToastMessage::Start() {
    if (atRest()) pauseUpdates();
}

void ToastMessage::SendSpecificMessage(const std::string& Messaggio) { showToastOnUiThread(Messaggio); }

void ToastMessage::showToastOnUiThread(const std::string& testo) {
    toastString = testo;
    if (TestoToastSimulato) TestoToastSimulato->text = testo;
    // The opacity is not reset, so a toast still visible brightens from where it is.
    AttivaAvanti = true;
    conta = delta;
    resumeUpdates();
}

void ToastMessage::Update() {
    advance(static_cast<float>(time().deltaTime));
    if (atRest()) pauseUpdates();
}

void ToastMessage::advance(float dt) {
    if (!CanvasToastSimulato) return;
    float& alpha = CanvasToastSimulato->alpha;
    if (AttivaAvanti) {
        if (alpha < 1.0f) alpha = std::min(1.0f, alpha + VelocitaSparizione * dt);
        if (alpha >= 1.0f) AttivaAvanti = false;
        return;
    }
    // The stay counts only after the fade-in. From alpha 0 with the defaults, that is 0.5 s in, 1
    // s of stay and 0.5 s out.
    conta -= dt;
    if (conta >= 0.0f) return;
    if (alpha > 0.0f) alpha = std::max(0.0f, alpha - VelocitaSparizione * dt);
}

bool ToastMessage::atRest() const {
    return !AttivaAvanti && conta < 0.0f && (!CanvasToastSimulato || CanvasToastSimulato->alpha <= 0.0f);
}

double ToastMessage::updateIdleUntil(double) const { return engine::kNoWork; }

void ToastMessage::skipUpdates(int frames, double frameStep) {
    for (int i = 0; i < frames && !atRest(); ++i) advance(static_cast<float>(frameStep));
}

}  // namespace scopa
