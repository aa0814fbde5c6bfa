#include "shell/bot_level_switch.h"

#include "engine/device.h"
#include "engine/ui/text.h"
#include "match/bot_level.h"

namespace scopa {

void BotLevelSwitch::Sincronizza() {
    const bool difficile = livelloBot(device()) == LivelloBot::Difficile;
    if (Selettore) Selettore->setValue(difficile ? 1.0f : 0.0f, false);
    Mostra(difficile);
}

void BotLevelSwitch::ChangedValue() {
    if (!Selettore) return;
    const bool difficile = Selettore->value() >= 0.5f;
    salvaLivelloBot(device(), difficile ? LivelloBot::Difficile : LivelloBot::Normale);
    Mostra(difficile);
}

void BotLevelSwitch::Mostra(bool difficile) {
    for (std::size_t i = 0; i < Scritte.size(); ++i) {
        if (Scritte[i]) Scritte[i]->color = Colori[(i == 1) == difficile ? 0 : 1];
    }
}

}  // namespace scopa
