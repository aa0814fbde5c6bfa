/*
 * Each filled entry gets its own coroutine, so the waits run side by side and the delay depends on
 * the index alone.
 */
#include "shell/abilita_oggetti.h"

#include "engine/device.h"
#include "engine/game_object.h"

namespace scopa {

void AbilitaOggetti::Start() {
    device().facts().setKeepScreenAwake(true);
    for (std::size_t i = 0; i < DaToAble.size(); ++i) {
        if (DaToAble[i]) StartCoroutine(Attiva(i));
    }
}

engine::Coroutine AbilitaOggetti::Attiva(std::size_t indice) {
    co_await engine::WaitSeconds{static_cast<double>(indice) + kPrimoRitardo};
    // Tested again, since the reference may have emptied during the wait.
    if (DaToAble[indice]) DaToAble[indice]->setActive(true);
}

}  // namespace scopa
