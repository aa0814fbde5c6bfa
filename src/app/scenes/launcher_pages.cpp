/*
 * Switches between the launcher's pages and lays out the leaderboard's rows. Buttons and the back
 * key both go through AbilitaPannello, which keeps statoatuale in step with the page on screen;
 * the menu reads that value too.
 */
#include "app/scenes/launcher_pages.h"

#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/idle.h"
#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"

namespace scopa {

void PagineLauncher::AbilitaPannello(int idx) {
    if (idx == 1 && !device().facts().isNetworkReachable()) {
        if (PannelloNoConnection) PannelloNoConnection->setActive(true);
        return;
    }
    statoatuale = idx;
    // An index outside the list still closes the open page and is kept in statoatuale.
    for (const auto& page : PannelliMenu) {
        if (page) page->setActive(false);
    }
    if (idx >= 0 && static_cast<std::size_t>(idx) < PannelliMenu.size() && PannelliMenu[static_cast<std::size_t>(idx)]) {
        PannelliMenu[static_cast<std::size_t>(idx)]->setActive(true);
    }
}

void PagineLauncher::Update() {
    if (statoatuale != 0 && engine::Input::of(device()).keyDown(engine::Key::Escape)) AbilitaPannello(0);
}

double PagineLauncher::updateIdleUntil(double) const {
    return engine::Input::of(device()).quiet() ? engine::kNoWork : engine::kNextFrame;
}

double ColonnaRighe::updateIdleUntil(double) const { return engine::kNoWork; }

void ColonnaRighe::Update() {
    float top = 0.0f;
    for (engine::GameObject* row : gameObject().children()) {
        if (!row->activeSelf()) continue;
        if (auto* rect = row->getComponent<engine::ui::RectTransform>()) {
            // Both anchors lie on the parent's top edge, so the offsets are distances from it.
            // With the default sizes the second visible row has top 28 and spans 28 to 54.
            rect->span({0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, -top - rowHeight}, {0.0f, top});
        }
        top += rowHeight + gap;
    }
}

}  // namespace scopa
