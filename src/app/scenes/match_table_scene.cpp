// The table of a two-player or bot match: camera, anchors, the 40 cards,
// the table state, the HUD with its prompts, clocks and falsetta controls,
// the point indicators, the panels, and the room manager that creates the
// match controller.

#include "app/scenes/game_scenes.h"
#include "app/scenes/scene_sounds.h"
#include "app/scenes/table_cards.h"
#include "app/scenes/table_framing.h"
#include "app/scenes/table_layout.h"
#include "app/scenes/table_panels.h"
#include "app/scenes/table_points.h"
#include "app/scenes/ui_kit.h"
#include "decks/graphics_manager.h"
#include "engine/camera_view.h"
#include "online/game_manager.h"
#include "online/manager_pointer.h"
#include "online/on_enable_set_ready.h"
#include "promo/on_enable_disable_banner.h"
#include "rules/cards_manager.h"
#include "scoring/running_total.h"

namespace scopa {
namespace {

TableFraming& telecamera(engine::Device& device) {
    engine::GameObject& oggetto = device.createObject("Main Camera");
    oggetto.transform().setPosition(table_layout::kTelecamera);
    // Looking straight down, the opponent's side at the top of the screen.
    oggetto.transform().setEulerAngles({90.0f, 0.0f, 0.0f});
    oggetto.addComponent<engine::CameraView>();
    TableFraming& inquadratura = oggetto.addComponent<TableFraming>();
    inquadratura.halfWidth = table_layout::kMezzaLarghezzaGioco;
    inquadratura.halfDepth = table_layout::kMezzaProfonditaGioco;
    return inquadratura;
}

CardsManager& statoTavolo(engine::Device& device) {
    engine::GameObject& oggetto = device.createObject("CardsManager");
    CardsManager& tavolo = oggetto.addComponent<CardsManager>();
    oggetto.addComponent<RunningTotalLoader>();
    return tavolo;
}

}  // namespace

void buildMatchTableScene(engine::Device& device) {
    TableFraming& inquadratura = telecamera(device);
    table_layout::buildTableAnchors(device);

    engine::GameObject& canvas = ui_kit::canvas(device, "Canvas");
    // No banner over a table.
    canvas.addComponent<OnEnableDisableBanner>();
    buildTapArea(device, canvas);
    CardsManager& tavolo = statoTavolo(device);
    buildTableCards(device, tavolo);
    if (const auto* grafica = tavolo.gameObject().getComponent<GraphicsManager>()) inquadratura.backdrop = grafica->BG;
    buildTableHud(device, canvas, tavolo);
    buildPointIndicators(device, canvas, tavolo);

    GameManager& stanza = device.createObject("GameManager").addComponent<GameManager>();
    stanza.IsScopaManager = true;
    stanza.PrefabScopaManager = kTemplateCustomScripts;
    stanza.playerPrefab = kTemplatePlayer;
    stanza.NotReturn = true;

    ManagerPointer& orologio = device.createObject("ManagerPointer").addComponent<ManagerPointer>();
    orologio.Managerr = &stanza;
    buildTurnClocks(device, canvas, orologio);
    buildTablePanels(device, canvas, tavolo, stanza, orologio);

    device.createObject("OnEnableSetReady").addComponent<OnEnableSetReady>();
    buildSceneSounds(device);
}

}  // namespace scopa
