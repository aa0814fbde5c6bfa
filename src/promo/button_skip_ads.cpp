/*
 * Keeps the button hidden until a short countdown has run, then shows the ad-free time left or the
 * offer to earn some, and asks the ads manager for a rewarded video when pressed. updateIdleUntil
 * and skipUpdates let the engine pass over frames in which Update would change nothing visible, so
 * they have to agree with Update about the countdown and the text.
 */
#include "promo/button_skip_ads.h"

#include <cmath>

#include "engine/device.h"
#include "engine/idle.h"
#include "promo/ads_manager.h"
#include "rules/constant_variables.h"

namespace scopa {

void ButtonSkipAds::Awake() { setVisible(false); }

// Alpha alone would leave an unseen button that still takes presses, so input is switched along
// with it.
void ButtonSkipAds::setVisible(bool visible) {
    if (!mycanvas) return;
    mycanvas->alpha = visible ? 1.0f : 0.0f;
    mycanvas->interactable = visible;
    mycanvas->blocksRaycasts = visible;
}

void ButtonSkipAds::Update() {
    if (firstStart > 0.0f) {
        firstStart -= static_cast<float>(time().deltaTime);
        return;
    }
    AdsManager* manager = AdsManager::Instance(device());
    if (!manager) return;
    setVisible(true);
    const bool italian = device().facts().systemLanguage() == engine::SystemLanguage::Italian;
    const double left = manager->secondsLeft();
    if (testoSopra) testoSopra->text = italian ? "Guarda video" : "Watch Video";
    if (testoSotto) {
        testoSotto->text = left > 0.0 ? ConstantVariables::GetOraFromTotalSeconds(left)
                                      : (italian ? "Salta pubblicita 1H" : "Skip Ads 1H");
    }
}

void ButtonSkipAds::OnClick() {
    if (AdsManager* manager = AdsManager::Instance(device())) manager->WatchVideoReward();
}

double ButtonSkipAds::updateIdleUntil(double frameStep) const {
    const double now = time().time;
    if (firstStart > 0.0f) return engine::countDownReachesAt(now, firstStart, 0.0f, frameStep);
    const AdsManager* manager = AdsManager::Instance(device());
    if (!manager) return engine::kNoWork;
    const double left = manager->secondsLeft();
    if (left <= 0.0) return engine::kNoWork;
    // The whole seconds shown change when `left` falls to the next whole number.
    return now + (left - std::floor(left));
}

void ButtonSkipAds::skipUpdates(int frames, double frameStep) {
    if (firstStart > 0.0f) firstStart = engine::countDown(firstStart, frames, frameStep);
}

}  // namespace scopa
