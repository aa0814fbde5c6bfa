#pragma once

#include <array>

#include "engine/game_object.h"
#include "engine/ref.h"
#include "engine/ui/color.h"
#include "engine/ui/image.h"

namespace scopa {

// How a two-position switch of the settings page shows its state: the label
// of that state (index 0 on, 1 off) and the track in that state's colour.
void showSwitchState(bool on, const std::array<engine::Ref<engine::GameObject>, 2>& labels,
                     const engine::Ref<engine::ui::Image>& track, const std::array<engine::Color, 2>& colours);

}  // namespace scopa
