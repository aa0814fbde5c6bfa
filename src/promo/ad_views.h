#pragma once

#include <functional>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui/text.h"
#include "engine/video/video_player.h"

namespace scopa {

// An interstitial on screen: its picture over everything, and a close
// control that appears once `attesa` seconds have passed. Closing calls
// `closed` and takes the whole view away.
class InterstitialAd : public engine::Component {
public:
    engine::Ref<engine::GameObject> chiudi;
    // "Chiudi tra N s" where the close control will be, until it is (with
    // its backing, the text's parent).
    engine::Ref<engine::Text> attesaTesto;
    // Seconds until the player may close it.
    float attesa = 0.0f;
    std::function<void()> closed;

    void Start() override;
    void Update() override;
    void Close();

    double updateIdleUntil(double frameStep) const override;
    void skipUpdates(int frames, double frameStep) override;

private:
    void showWait();
};

// A rewarded video on screen: it plays to its end, or the player closes it
// early. `finished` hears which, once, and the view goes. A video that
// cannot play counts as not watched.
class RewardedVideoAd : public engine::Component {
public:
    engine::Ref<engine::VideoPlayer> player;
    // "Ricompensa tra N s" while it plays.
    engine::Ref<engine::Text> countdown;
    std::function<void(bool toTheEnd)> finished;

    void Start() override;
    void Update() override;
    void Close();

private:
    void finish(bool toTheEnd);
    bool done_ = false;
};

}  // namespace scopa
