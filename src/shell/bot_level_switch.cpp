/*
 * When shown, the stored level drives the slider; when moved, the slider drives the stored level.
 * Both paths end in show, which recolours the words.
 */
#include "shell/bot_level_switch.h"

#include "engine/device.h"
#include "engine/ui/text.h"
#include "match/bot_level.h"

namespace scopa {

void BotLevelSwitch::sync() {
    const bool difficile = botLevelOf(device()) == BotLevel::Difficile;
    if (slider) slider->setValue(difficile ? 1.0f : 0.0f, false);
    show(difficile);
}

void BotLevelSwitch::ChangedValue() {
    if (!slider) return;
    const bool difficile = slider->value() >= 0.5f;
    storeBotLevel(device(), difficile ? BotLevel::Difficile : BotLevel::Normale);
    show(difficile);
}

void BotLevelSwitch::show(bool difficile) {
    for (std::size_t i = 0; i < words.size(); ++i) {
        // With difficile true, word 1 takes colour 0 and word 0 takes colour 1; with false they
        // swap.
        if (words[i]) words[i]->color = colours[(i == 1) == difficile ? 0 : 1];
    }
}

}  // namespace scopa
