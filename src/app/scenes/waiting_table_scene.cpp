// The table while a player waits alone in a room: the room manager, which
// brings both players to the match table when the second one arrives, the
// bot's fallback, the waiting lines and the exit control.

#include "app/scenes/game_scenes.h"
#include "app/scenes/scene_sounds.h"
#include "app/scenes/sponsor_panel.h"
#include "app/scenes/ui_kit.h"
#include "online/auto_start_ia.h"
#include "online/game_manager.h"
#include "online/manager_pointer.h"
#include "online/waiting_texts.h"
#include "promo/on_enable_disable_banner.h"

namespace scopa {

using namespace ui_kit;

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

    engine::GameObject& tela = canvas(device, "Canvas");
    // No banner over a table.
    tela.addComponent<OnEnableDisableBanner>();
    engine::GameObject& attesa = place(panel(device, "MatchMakingPanel", tela), {0.5f, 0.5f}, {820, 340});
    // The texts first: the component writes them when it is switched on.
    engine::Text& sopra = label(device, "TestoSopra", attesa, "", 30.0f);
    place(sopra.gameObject(), {0.5f, 0.80f}, {780, 50});
    engine::Text& sotto = label(device, "TestoSotto", attesa, "", 24.0f, colors::kDim);
    place(sotto.gameObject(), {0.5f, 0.64f}, {780, 40});
    spinner(device, attesa, {0.5f, 0.42f});
    engine::Ref<ManagerPointer> esci(&uscita);
    place(button(device, "EsciStanzaMatchMaking", attesa, "Annulla",
                 callOn(esci, &ManagerPointer::EsciStanzaMatchMaking),
                 Style::Secondary)
              .gameObject(),
          {0.5f, 0.15f}, {220, 56});
    attesa.setActive(false);
    auto& righe = attesa.addComponent<OnEnableMatchMakingValueText>();
    righe.TestoSopra = &sopra;
    righe.TestoSotto = &sotto;
    attesa.setActive(true);
    // The sponsor video goes on below while the player waits.
    buildSponsorPanel(device, tela, {0.5f, 0.0f}, {0, 12}, {256, 144});
    buildSceneSounds(device);
}

}  // namespace scopa
