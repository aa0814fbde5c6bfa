#pragma once

#include <algorithm>

#include "engine/component.h"

namespace scopa {

// A picture that shows only a share of itself, swept round like a clock
// hand; the window layer draws the share. Like the engine's fill widgets it
// clamps whatever it is given to 0..1.
class RadialFill : public engine::Component {
public:
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float amount) { fillAmount_ = std::clamp(amount, 0.0f, 1.0f); }

private:
    float fillAmount_ = 1.0f;
};

}  // namespace scopa
