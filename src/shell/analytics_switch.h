#pragma once

#include <array>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui/color.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"

namespace scopa {

// The settings page's switch of the usage statistics, a two-position slider
// like the page's others: 0 the game sends them, 1 it does not. Shown, it
// takes the player's choice; moved, it stores it, and switched off, nothing
// more leaves the device and the events still waiting are erased.
class AnalyticsSwitch : public engine::Component {
public:
    engine::Ref<engine::ui::Image> track;
    // Index 0 shown while on, 1 while off.
    std::array<engine::Ref<engine::GameObject>, 2> labels;
    std::array<engine::Color, 2> colours{engine::kWhite, engine::kWhite};

    void OnEnable() override;
    // Bound to the slider's value change.
    void ChangedValue();

private:
    engine::Ref<engine::ui::Slider> slider_;
};

}  // namespace scopa
