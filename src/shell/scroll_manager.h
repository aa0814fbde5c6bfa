#pragma once

#include <array>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui/color.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"

namespace engine {
class GameObject;
}

namespace scopa {

// One two-position slider of the settings page: position 0 is on, any other
// off (the stored value is whatever the slider shows, as a whole number).
// Shown, it takes the stored setting; moved, it shows the matching label and
// colour and hands the value to the sound manager, which stores and applies
// it at once.
class ScrollManager : public engine::Component {
public:
    // 0 sound effects, 1 vibration.
    int IdScroll = 0;
    engine::Ref<engine::ui::Image> ImmagineSelettore;
    // Index 0 shown while the setting is on, 1 while it is off.
    std::array<engine::Ref<engine::GameObject>, 2> ScritteOnOf;
    // The slider of the same object; taken when shown.
    engine::Ref<engine::ui::Slider> MySlide;
    // Index 0 for on, 1 for off.
    std::array<engine::Color, 2> ColoriImmagineSelettore{engine::Color{1, 1, 1, 1}, engine::Color{1, 1, 1, 1}};

    void OnEnable() override;
    // Bound to the slider's value change.
    void ChangedValue();
};

}  // namespace scopa
