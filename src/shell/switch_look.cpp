/*
 * Shows one of two labels and tints a track to match a flag, skipping whichever references are not
 * set.
 */
#include "shell/switch_look.h"

namespace scopa {

void showSwitchState(bool on, const std::array<engine::Ref<engine::GameObject>, 2>& labels,
                     const engine::Ref<engine::ui::Image>& track, const std::array<engine::Color, 2>& colours) {
    if (labels[0]) labels[0]->setActive(on);
    if (labels[1]) labels[1]->setActive(!on);
    if (track) track->color = colours[on ? 0 : 1];
}

}  // namespace scopa
