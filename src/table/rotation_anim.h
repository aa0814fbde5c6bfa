#pragma once

#include "engine/component.h"

namespace scopa {

// A spinner: turns its object steadily clockwise about the screen axis.
class Rotation_Anim : public engine::Component {
public:
    int speed = 0;  // degrees per second, set in the scene

    void Update() override;
    // A spinner only turns on screen.
    double updateIdleUntil(double frameStep) const override;
};

}  // namespace scopa
