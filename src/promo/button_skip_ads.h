#pragma once

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"

namespace scopa {

// The button that offers a rewarded video for an hour without ads, and
// shows what is left of the ad-free time. Invisible and idle for
// `firstStart` seconds after it is made, then shown once there is an ads
// manager. Its texts follow the system language alone.
class ButtonSkipAds : public engine::Component {
public:
    engine::Ref<engine::CanvasGroup> mycanvas;
    // Seconds the button stays invisible after it is made.
    float firstStart = 0.1f;
    engine::Ref<engine::Text> testoSopra;
    engine::Ref<engine::Text> testoSotto;

    void Awake() override;
    void Update() override;
    // The press: a rewarded video.
    void OnClick();

    // Wakes for the end of firstStart and each time the countdown's second
    // changes; nothing in between.
    double updateIdleUntil(double frameStep) const override;
    void skipUpdates(int frames, double frameStep) override;

private:
    void setVisible(bool visible);
};

}  // namespace scopa
