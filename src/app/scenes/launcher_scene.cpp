// The launcher scene: the plain menu with the two play buttons, the
// launcher with its connecting panel and time-out watchdog, the
// no-connection and friend-not-found messages, the retry label and the
// quit confirmation.

#include "app/scenes/game_scenes.h"
#include "app/scenes/scene_sounds.h"
#include "app/scenes/launcher_menu.h"
#include "app/scenes/launcher_profile.h"
#include "app/scenes/table_art.h"
#include "app/scenes/ui_kit.h"
#include "online/launcher.h"
#include "online/panel_connettendomi.h"

namespace scopa {
namespace {

using namespace ui_kit;
using engine::TextAlign;

// A modal message: a dialog over the screen, a panel with a line of text.
engine::GameObject& messaggio(engine::Device& device, std::string nome, engine::GameObject& canvas, std::string testo,
                              engine::Vector2 dimensioni = {600, 260}) {
    engine::GameObject& velo = modal(device, std::move(nome), canvas, dimensioni);
    engine::Text& riga = label(device, "Testo", *velo.findChild("Riquadro"), std::move(testo), 30.0f);
    riga.wrap = true;
    rect(riga.gameObject()).span({0.0f, 0.45f}, {1.0f, 1.0f}, {30, 0}, {30, 24});
    velo.setActive(false);
    return velo;
}


}  // namespace

void buildLauncherScene(engine::Device& device) {
    engine::GameObject& tela = canvas(device, "Canvas");
    Launcher& launcher = device.createObject("Launcher").addComponent<Launcher>();
    MenuSemplice& menu = device.createObject("MenuSemplice").addComponent<MenuSemplice>();

    place(label(device, "Titolo", tela, "Scopa", 104.0f, colors::kGold, TextAlign::Center, true).gameObject(),
          {0.5f, 0.80f}, {900, 130});
    place(label(device, "Sottotitolo", tela, "Il gioco di carte, contro un giocatore vero o contro il computer", 26.0f,
                colors::kDim)
              .gameObject(),
          {0.5f, 0.68f}, {1000, 40});
    engine::Ref<MenuSemplice> menuRef(&menu);
    place(button(device, "LanciatoreConnect(false)", tela, "Gioca: Classica",
                 callOn(menuRef, &MenuSemplice::LanciatoreConnect, false))
              .gameObject(),
          {0.5f, 0.50f}, {440, 76});
    place(button(device, "LanciatoreConnect(true)", tela, "Gioca: Falsetta",
                 callOn(menuRef, &MenuSemplice::LanciatoreConnect, true))
              .gameObject(),
          {0.5f, 0.37f}, {440, 76});
    place(label(device, "Spiegazione", tela,
                "Un avversario a caso della stessa modalità; se nessuno arriva entro 5 secondi gioca il computer.",
                22.0f, colors::kDim)
              .gameObject(),
          {0.5f, 0.25f}, {1100, 36});
    place(label(device, "IlTuoNome", tela, "Il tuo nome", 20.0f, colors::kDim, TextAlign::Left).gameObject(),
          {0.0f, 0.0f}, {400, 30}, {24, 62}, {0.0f, 0.0f});
    menu.NomeGiocatore = &label(device, "NomeGiocatore", tela, "", 28.0f, colors::kLight, TextAlign::Left, true);
    place(menu.NomeGiocatore->gameObject(), {0.0f, 0.0f}, {500, 40}, {24, 20}, {0.0f, 0.0f});

    // The diagnostic lines of the launcher are for the log, not the player.
    engine::GameObject& diagnostica = area(device, "FeedbackText", tela);
    launcher.feedbackText = &diagnostica.addComponent<engine::Text>();
    diagnostica.setActive(false);

    engine::GameObject& connessione = dialog(device, "ConnectingPanel", tela);
    engine::GameObject& riquadro = place(panel(device, "Riquadro", connessione), {0.5f, 0.5f}, {560, 300});
    place(label(device, "Connettendomi", riquadro, "Connessione in corso...", 32.0f).gameObject(), {0.5f, 0.82f},
          {520, 50});
    spinner(device, riquadro, {0.5f, 0.58f});
    engine::GameObject& riprova =
        place(label(device, "ScrittaRiprova", riquadro, "Nuovo tentativo tra poco...", 22.0f, colors::kDim).gameObject(),
              {0.5f, 0.36f}, {520, 32});
    riprova.setActive(false);
    launcher.ScrittaRiprova = &riprova;
    engine::Ref<engine::GameObject> connessioneRef(&connessione);
    engine::Ref<Launcher> launcherRef(&launcher);
    // The connecting panel's exit: back to the menu, with nothing left open.
    launcher.BottoneEsci = [connessioneRef, launcherRef] {
        if (connessioneRef) connessioneRef->setActive(false);
        if (launcherRef) launcherRef->Disconnect();
    };
    place(button(device, "BottoneEsci", riquadro, "Annulla",
                 [launcherRef] {
                     if (launcherRef && launcherRef->BottoneEsci) launcherRef->BottoneEsci();
                 },
                 Style::Secondary)
              .gameObject(),
          {0.5f, 0.16f}, {220, 56});
    PanelConnettendomi& watchdog = connessione.addComponent<PanelConnettendomi>();
    connessione.setActive(false);
    menu.PannelloConnecting = &connessione;

    engine::GameObject& nessunaRete =
        messaggio(device, "PanelNoConnessione", tela, "Nessuna connessione. Controlla la rete e riprova.");
    engine::Ref<engine::GameObject> nessunaReteRef(&nessunaRete);
    place(button(device, "Chiudi", *nessunaRete.findChild("Riquadro"), "OK",
                 callOn(nessunaReteRef, &engine::GameObject::setActive, false))
              .gameObject(),
          {0.5f, 0.2f}, {200, 56});
    watchdog.PanelNoConnessione = &nessunaRete;
    menu.PannelloNoConnection = &nessunaRete;

    engine::GameObject& amici = messaggio(device, "ErroreAmici", tela, "Amico non trovato: non è in gioco.");
    launcher.ErroreAmici = &amici;

    engine::GameObject& esci = messaggio(device, "PannelloQuit", tela, "Vuoi uscire dal gioco?");
    engine::GameObject& riquadroEsci = *esci.findChild("Riquadro");
    place(button(device, "CloseApp", riquadroEsci, "Esci",
                 callOn(menuRef, &MenuSemplice::CloseApp),
                 Style::Danger)
              .gameObject(),
          {0.32f, 0.22f}, {200, 56});
    place(button(device, "ChiudiPannelloQuit", riquadroEsci, "Resta",
                 callOn(menuRef, &MenuSemplice::ChiudiPannelloQuit),
                 Style::Secondary)
              .gameObject(),
          {0.68f, 0.22f}, {200, 56});
    menu.PannelloQuit = &esci;
    buildSceneSounds(device);

    buildLauncherProfile(device, tela, menu);
    // Read while the player is on the menu, so that the first table opens at once.
    prefetchTableArt(device);
}

}  // namespace scopa
