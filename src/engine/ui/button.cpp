/*
 * Flips a toggle's state and brings its graphic in step before any listener hears of the change.
 */
#include "engine/ui/button.h"

#include "engine/game_object.h"

namespace engine::ui {

void Toggle::setIsOn(bool on, bool notify) {
    if (on == isOn_) return;
    isOn_ = on;
    showGraphic();
    if (notify) onValueChanged.invoke(isOn_);
}

void Toggle::showGraphic() {
    if (graphic) graphic->setActive(isOn_);
}

}  // namespace engine::ui
