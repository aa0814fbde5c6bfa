#pragma once

#include "engine/component.h"

namespace scopa {

// How the falsetta switch looks: while armed it cannot be pressed (it
// disarms only through a cleared selection), so it shows lit and says what
// the next card will do.
class FalsettaSwitchLook : public engine::Component {
public:
    void Update() override;
    // Only the switch's look follows the controls, and only a person's tap
    // on it in a window reads whether it can be pressed.
    double updateIdleUntil(double frameStep) const override;

private:
    bool armedShown_ = false;
    bool shownOnce_ = false;
};

}  // namespace scopa
