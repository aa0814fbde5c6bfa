#include "app/scenes/table_panels.h"

#include <string>

#include "app/scenes/results_panel.h"
#include "app/scenes/scene_parts.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/sprite_renderer.h"
#include "match/comandi_falsetta.h"
#include "online/menu_avversario_disconnesso.h"
#include "rules/cards_manager.h"
#include "table/animazione_oscura.h"
#include "table/table_hud.h"
#include "table/ui_manager.h"

namespace scopa {

using scene_parts::pannello;
using scene_parts::testo;

namespace {

constexpr int kScritte = 4;

engine::GameObject* pannelloAvversarioDisconnesso(engine::Device& device, engine::GameObject& canvas) {
    // Built hidden with its component, so that showing it runs the award.
    engine::GameObject& pannelloAvversario = pannello(device, "PannelloAvversarioDisconnesso", &canvas, false);
    engine::GameObject& contenitore = pannello(device, "Container", &pannelloAvversario, false);
    testo(device, "Messaggio", &contenitore, "Il tuo avversario ha abbandonato la partita");
    pannello(device, "BottoneNuovoAvversario", &contenitore, true);
    pannello(device, "BottoneMenu", &contenitore, true);
    pannelloAvversario.addComponent<menuAvversarioDisconnesso>().Container = &contenitore;
    return &pannelloAvversario;
}

}  // namespace

PannelliTavolo buildTablePanels(engine::Device& device, engine::GameObject& canvas) {
    PannelliTavolo pannelli{};
    pannelli.ExitPanel = &pannello(device, "ExitPanel", &canvas, false);
    pannelli.EndGamePanel = &buildResultsPanel(device, canvas);
    pannelli.EndGameContainer = pannelli.EndGamePanel->findChild("Container");
    pannelli.ConnectingPanel = &pannello(device, "ConnectingPanel", &canvas, true);
    pannelli.PannelloAvversarioDisconnesso = pannelloAvversarioDisconnesso(device, canvas);
    return pannelli;
}

void buildTableHud(engine::Device& device, engine::GameObject& canvas, const PannelliTavolo& pannelli,
                   CardsManager& tavolo) {
    TableHud& hud = device.createObject("TableHud", &canvas).addComponent<TableHud>();
    engine::GameObject& scritte = device.createObject("Scritte", &canvas);
    for (int i = 0; i < kScritte; ++i) {
        hud.Scritte.emplace_back(&pannello(device, "Scritta" + std::to_string(i), &scritte, false));
    }
    hud.ScrittaSeleziona = &pannello(device, "ScrittaSeleziona", &canvas, false);
    hud.CarteRimanenti = &testo(device, "CarteRimanenti", &canvas);
    hud.NomeAvversario = &testo(device, "NomeAvversario", &canvas);
    hud.ConnectingPanel = pannelli.ConnectingPanel;
    hud.ExitPanel = pannelli.ExitPanel;

    tavolo.ScrittaSeleziona = hud.ScrittaSeleziona;
    tavolo.Scritte = &scritte;
    tavolo.NomeAvversario = &hud.NomeAvversario->gameObject();
    tavolo.CarteRimanenti = &hud.CarteRimanenti->gameObject();

    UIManager& controlli = device.createObject("UIManager", &canvas).addComponent<UIManager>();
    controlli.BgScelta = &pannello(device, "BgScelta", &canvas, false);
    controlli.BottoneOkCarte = &pannello(device, "BottoneOkCarte", &canvas, false);
    controlli.BottoneGIRACarte = &pannello(device, "BottoneGIRACarte", &canvas, false);
    controlli.ButtonConfirmBluff = &pannello(device, "ButtonConfirmBluff", &canvas, false);
    controlli.ButtonDenyBluff = &pannello(device, "ButtonDenyBluff", &canvas, false);
    controlli.ButtonBluffa = &pannello(device, "ButtonBluffa", &canvas, false);
    engine::GameObject& risultato = device.createObject("RisultatoBluff", &canvas);
    risultato.addComponent<engine::CanvasGroup>();
    controlli.testoRisultatoBluff = &testo(device, "TestoRisultatoBluff", &risultato);
    controlli.gameObject().addComponent<ComandiFalsetta>();

    AnimazioneOscura& oscura = device.createObject("AnimazioneOscura").addComponent<AnimazioneOscura>();
    auto& velo = device.createObject("Velo", &oscura.gameObject()).addComponent<engine::SpriteRenderer>();
    velo.color = oscura.ColoreInVisibile;
    oscura.sr.emplace_back(&velo);
}

}  // namespace scopa
