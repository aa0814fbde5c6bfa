#include "promo/ad_views.h"

#include <cmath>

#include "engine/device.h"
#include "engine/idle.h"
#include "engine/input/input.h"

namespace scopa {
namespace {

bool backKeyPressed(engine::Device& device) { return engine::Input::of(device).keyDown(engine::Key::Escape); }

}  // namespace

void InterstitialAd::Start() { showWait(); }

void InterstitialAd::Update() {
    if (attesa <= 0.0f) {
        // The back key closes it as the control does, and not before.
        if (backKeyPressed(device())) Close();
        return;
    }
    attesa -= static_cast<float>(time().deltaTime);
    showWait();
}

void InterstitialAd::showWait() {
    const bool waiting = attesa > 0.0f;
    if (chiudi) chiudi->setActive(!waiting);
    if (!attesaTesto) return;
    // The text and what it is drawn on, when it has a backing of its own.
    engine::GameObject& shown = attesaTesto->gameObject().parent() ? *attesaTesto->gameObject().parent() : attesaTesto->gameObject();
    shown.setActive(waiting);
    if (waiting) attesaTesto->text = "Chiudi tra " + std::to_string(static_cast<int>(std::ceil(attesa))) + " s";
}

// Wakes when the whole seconds shown change and when the control appears;
// then, for a key, which may be the back key.
double InterstitialAd::updateIdleUntil(double frameStep) const {
    if (attesa <= 0.0f) return engine::Input::of(device()).quiet() ? engine::kNoWork : engine::kNextFrame;
    const float nextShown = std::ceil(attesa) - 1.0f;
    return engine::countDownReachesAt(time().time, attesa, std::max(nextShown, 0.0f), frameStep);
}

void InterstitialAd::skipUpdates(int frames, double frameStep) {
    if (attesa > 0.0f) attesa = engine::countDown(attesa, frames, frameStep);
}

void InterstitialAd::Close() {
    if (attesa > 0.0f) return;  // the control is not there yet
    const std::function<void()> done = std::move(closed);
    closed = nullptr;
    device().destroy(gameObject());
    if (done) done();
}

void RewardedVideoAd::Start() {
    if (!player) return finish(false);
    engine::Ref<RewardedVideoAd> self(this);
    player->loopPointReached.addListener([self](engine::VideoPlayer&) {
        if (self) self->finish(true);
    });
    player->errorReceived.addListener([self](engine::VideoPlayer&, const std::string&) {
        if (self) self->finish(false);
    });
    player->Play();
}

void RewardedVideoAd::Update() {
    // The back key closes it early, as the control does.
    if (backKeyPressed(device())) return Close();
    if (!countdown || !player || !player->isPrepared()) return;
    const double left = std::max(0.0, player->length() - player->playTime());
    countdown->text = "Ricompensa tra " + std::to_string(static_cast<int>(std::ceil(left))) + " s";
}

void RewardedVideoAd::Close() { finish(false); }

void RewardedVideoAd::finish(bool toTheEnd) {
    if (done_) return;
    done_ = true;
    const std::function<void(bool)> done = std::move(finished);
    finished = nullptr;
    if (player) player->Stop();
    device().destroy(gameObject());
    if (done) done(toTheEnd);
}

}  // namespace scopa
