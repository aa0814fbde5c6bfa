/*
 * Restacks the visible rows from scratch on each Update, so hiding or showing one closes or opens
 * its gap.
 */
#include "app/scenes/colonna_righe.h"

#include "engine/game_object.h"
#include "engine/idle.h"
#include "engine/ui/rect_transform.h"

namespace scopa {

double ColonnaRighe::updateIdleUntil(double) const { return engine::kNoWork; }

void ColonnaRighe::Update() {
    float top = 0.0f;
    for (engine::GameObject* row : gameObject().children()) {
        if (!row->activeSelf()) continue;
        if (auto* rect = row->getComponent<engine::ui::RectTransform>()) {
            rect->span({0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, -top - rowHeight}, {0.0f, top});
        }
        // With the default sizes, rows start at 0, 28, 56.
        top += rowHeight + gap;
    }
}

}  // namespace scopa
