#pragma once

#include <array>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui/color.h"
#include "engine/ui/slider.h"

namespace engine {
class Text;
}

namespace scopa {

// The launcher's switch of the bot's level, beside the play buttons:
// "Computer: normale / difficile". A two-position slider, normale at the
// left and difficile at the right, the chosen word lit. Shown, it takes the
// profile's stored level (none stored, or a data reset, is normale); moved,
// it stores the new one at once. It changes only the games against the bot.
class BotLevelSwitch : public engine::Component {
public:
    engine::Ref<engine::ui::Slider> slider;
    // Index 0 "normale", 1 "difficile".
    std::array<engine::Ref<engine::Text>, 2> words;
    // Index 0 the chosen word's colour, 1 the other's.
    std::array<engine::Color, 2> colours{engine::Color{1, 1, 1, 1}, engine::Color{0.6f, 0.6f, 0.6f, 1}};

    void Start() override { sync(); }
    void OnEnable() override { sync(); }
    // Bound to the slider's value change.
    void ChangedValue();

private:
    // The stored level, on the slider and the words.
    void sync();
    void show(bool difficile);
};

}  // namespace scopa
