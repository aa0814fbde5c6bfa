/*
 * OnEnable copies the stored permission to the slider and the look; ChangedValue carries a move
 * the other way and writes only when the choice differs from the stored one.
 */
#include "shell/analytics_switch.h"

#include <cmath>

#include "engine/device.h"
#include "engine/game_object.h"
#include "services/analytics_client.h"
#include "shell/switch_look.h"

namespace scopa {

void AnalyticsSwitch::OnEnable() {
    slider_ = gameObject().getComponent<engine::ui::Slider>();
    const bool on = ::services::analyticsCollectionAllowed(device());
    if (slider_) slider_->setValue(on ? 0.0f : 1.0f, false);
    showSwitchState(on, labels, track, colours);
}

void AnalyticsSwitch::ChangedValue() {
    if (!slider_) return;
    // Rounding splits the travel at its middle: 0.4 gives 0, on, and 0.5 gives 1, off.
    const bool on = std::lround(slider_->value()) == 0;
    showSwitchState(on, labels, track, colours);
    if (on != ::services::analyticsCollectionAllowed(device())) ::services::setAnalyticsCollectionAllowed(device(), on);
}

}  // namespace scopa
