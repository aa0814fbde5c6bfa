/*
 * Picks the target picture's tint from the widget's state; the first match wins, so disabled hides
 * pressed, and pressed hides hovered.
 */
#include "engine/ui/selectable.h"

namespace engine::ui {

void Selectable::refreshLook() {
    Graphic* graphic = targetGraphic.get();
    if (!graphic) return;
    if (!isInteractable()) {
        graphic->stateTint = colors.disabled;
    } else if (pressed_) {
        graphic->stateTint = colors.pressed;
    } else if (hovered_) {
        graphic->stateTint = colors.highlighted;
    } else {
        graphic->stateTint = colors.normal;
    }
}

}  // namespace engine::ui
