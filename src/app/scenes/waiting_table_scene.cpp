// The table while a player waits alone in a room: the room manager, which
// brings both players to the match table when the second one arrives, the
// bot's fallback, the waiting lines and the exit control's target.

#include "app/scenes/game_scenes.h"
#include "app/scenes/scene_parts.h"
#include "online/auto_start_ia.h"
#include "online/game_manager.h"
#include "online/manager_pointer.h"
#include "online/waiting_texts.h"

namespace scopa {

using scene_parts::pannello;
using scene_parts::testo;

void buildWaitingTableScene(engine::Device& device) {
    GameManager& stanza = device.createObject("GameManager").addComponent<GameManager>();
    stanza.IsScopaManager = false;
    stanza.playerPrefab = kTemplatePlayer;

    // No turn is played here; the component only serves the exit control.
    ManagerPointer& uscita = device.createObject("ManagerPointer").addComponent<ManagerPointer>();
    uscita.NotInGame = true;
    uscita.Managerr = &stanza;

    // Alone for long enough in a random room, the bot takes the other seat.
    device.createObject("AutoStartIA").addComponent<AutoStartIA>();

    engine::GameObject& canvas = device.createObject("Canvas");
    engine::GameObject& attesa = pannello(device, "MatchMakingPanel", &canvas, true);
    // The texts first: the component writes them when it is switched on.
    engine::Text& sopra = testo(device, "TestoSopra", &attesa);
    engine::Text& sotto = testo(device, "TestoSotto", &attesa);
    attesa.setActive(false);
    auto& righe = attesa.addComponent<OnEnableMatchMakingValueText>();
    righe.TestoSopra = &sopra;
    righe.TestoSotto = &sotto;
    attesa.setActive(true);
}

}  // namespace scopa
