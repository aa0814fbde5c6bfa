#pragma once

#include "engine/component.h"

namespace scopa {

// Keeps the rows under its object stacked from the top, one below the
// other, in the order they were made, skipping hidden ones: the
// leaderboard's list, the settings page's rows.
class ColonnaRighe : public engine::Component {
public:
    float rowHeight = 26.0f;
    float gap = 2.0f;
    void Update() override;
    // Only lays the rows out on screen.
    double updateIdleUntil(double frameStep) const override;
};

}  // namespace scopa
