#pragma once

#include "engine/component.h"

namespace scopa {

// A spinner: turns its object steadily clockwise about the screen axis.
class Rotation_Anim : public engine::Component {
public:
    int speed = 0;  // degrees per second, set in the scene

    void Update() override;
};

}  // namespace scopa
