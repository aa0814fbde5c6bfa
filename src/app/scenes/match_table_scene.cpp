// The table of a two-player or bot match: camera, anchors, the 40 cards,
// the table state, panels and prompts, the turn clocks and the room
// manager that creates the match controller.

#include <string>

#include "app/scenes/game_scenes.h"
#include "app/scenes/scene_parts.h"
#include "app/scenes/table_cards.h"
#include "app/scenes/table_layout.h"
#include "app/scenes/table_panels.h"
#include "engine/camera_view.h"
#include "online/game_manager.h"
#include "online/manager_pointer.h"
#include "online/on_enable_set_ready.h"
#include "rules/cards_manager.h"
#include "scoring/running_total.h"

namespace scopa {
namespace {

using scene_parts::testo;

void telecamera(engine::Device& device) {
    engine::GameObject& oggetto = device.createObject("Main Camera");
    oggetto.transform().setPosition(table_layout::kTelecamera);
    // Looking straight down, the opponent's side at the top of the screen.
    oggetto.transform().setEulerAngles({90.0f, 0.0f, 0.0f});
    oggetto.addComponent<engine::CameraView>();
}

CardsManager& statoTavolo(engine::Device& device, const PannelliTavolo& pannelli) {
    engine::GameObject& oggetto = device.createObject("CardsManager");
    CardsManager& tavolo = oggetto.addComponent<CardsManager>();
    oggetto.addComponent<RunningTotalLoader>();
    tavolo.ExitPanel = pannelli.ExitPanel;
    tavolo.EndGamePanel = pannelli.EndGamePanel;
    tavolo.EndGameContainer = pannelli.EndGameContainer;
    tavolo.ConnectingPanel = pannelli.ConnectingPanel;
    return tavolo;
}

void orologi(engine::Device& device, engine::GameObject& canvas, ManagerPointer& orologio) {
    const char* nomi[] = {"OrologioMio", "OrologioAvversario"};
    for (std::size_t i = 0; i < 2; ++i) {
        engine::GameObject& immagine = device.createObject(nomi[i], &canvas);
        orologio.ImmaginiContatoriTempo[i] = &immagine.addComponent<RadialFill>();
        orologio.TestiContatoriTempo[i] = &testo(device, std::string(nomi[i]) + "Testo", &canvas);
        immagine.setActive(false);
    }
}

}  // namespace

void buildMatchTableScene(engine::Device& device) {
    telecamera(device);
    table_layout::buildTableAnchors(device);

    engine::GameObject& canvas = device.createObject("Canvas");
    const PannelliTavolo pannelli = buildTablePanels(device, canvas);
    CardsManager& tavolo = statoTavolo(device, pannelli);
    buildTableCards(device, tavolo);
    buildTableHud(device, canvas, pannelli, tavolo);

    GameManager& stanza = device.createObject("GameManager").addComponent<GameManager>();
    stanza.IsScopaManager = true;
    stanza.PrefabScopaManager = kTemplateCustomScripts;
    stanza.playerPrefab = kTemplatePlayer;
    stanza.NotReturn = true;
    stanza.PannelloAvversarioDisconnesso = pannelli.PannelloAvversarioDisconnesso;

    ManagerPointer& orologio = device.createObject("ManagerPointer").addComponent<ManagerPointer>();
    orologio.Managerr = &stanza;
    orologi(device, canvas, orologio);

    device.createObject("OnEnableSetReady").addComponent<OnEnableSetReady>();
}

}  // namespace scopa
