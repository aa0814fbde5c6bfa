#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/ref.h"

namespace scopa {

// The launcher's pages, standing in for the start screen's page switch
// until the start screen exists: PannelliMenu[0] is the main menu (an empty
// page: the menu lies beneath every page), PannelliMenu[1] the leaderboard,
// the page that needs the network. The back key leads from any other page
// to page 0.
class PagineLauncher : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> PannelliMenu;
    // Shown instead of page 1 when the device has no network.
    engine::Ref<engine::GameObject> PannelloNoConnection;
    int statoatuale = 0;

    void AbilitaPannello(int idx);
    void Update() override;
    // Update only answers the back key.
    double updateIdleUntil(double frameStep) const override;
};

// Keeps the rows under its object stacked from the top, one below the
// other, in the order they were made: a list the leaderboard fills.
class ColonnaRighe : public engine::Component {
public:
    float rowHeight = 26.0f;
    float gap = 2.0f;
    void Update() override;
    // Only lays the rows out on screen.
    double updateIdleUntil(double frameStep) const override;
};

}  // namespace scopa
