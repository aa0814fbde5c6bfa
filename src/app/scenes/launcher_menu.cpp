/*
 * Takes the player from the menu into matchmaking. A tap on a play button and the automatic
 * restart both end in ActivateConnecting, which checks the network before it opens the connecting
 * panel and calls the launcher. The choice of match lives in the device-wide MatchSetup, so it has
 * to be written before that call. Preferences hold the nickname and the restart request between
 * visits to the launcher.
 */
#include "app/scenes/launcher_menu.h"

#include "app/scenes/launcher_pages.h"
#include "engine/device.h"
#include "engine/idle.h"
#include "engine/input/input.h"
#include "online/launcher.h"
#include "online/pref_keys.h"
#include "rules/constant_variables.h"
#include "rules/match_setup.h"

namespace scopa {

void MenuSemplice::Start() {
    engine::Prefs& prefs = device().prefs();
    std::string nome = prefs.getString(kNomeFittizioKey, "");
    if (nome.empty()) {
        nome = ConstantVariables::RandomPlayerName(device().random());
        prefs.setString(kNomeFittizioKey, nome);
        prefs.save();
    }
    if (NomeGiocatore) NomeGiocatore->text = nome;
    // The table's new-opponent action left the match asking for another.
    if (prefs.getInt(kAutoRestartKey, 0) == 1) {
        // Clearing the friend room and state makes the restart a random match. IsScopaFalsetta is
        // left alone, which is how the last mode carries over.
        MatchSetup& setup = device().statics<MatchSetup>();
        setup.PlayWithFriendRoom.clear();
        setup.PlayFriendState = 0;
        // The request is cleared and saved before the wait starts, so it is used once and a later
        // visit to the launcher stays on the menu.
        prefs.setInt(kAutoRestartKey, 0);
        prefs.save();
        if (PannelloConnecting) PannelloConnecting->setActive(true);
        StartCoroutine(RiavvioAutomatico());
    }
}

engine::Coroutine MenuSemplice::RiavvioAutomatico() {
    co_await engine::WaitSeconds{kAttesaRiavvio};
    ActivateConnecting();
}

void MenuSemplice::ActivateConnecting() {
    if (!device().facts().isNetworkReachable()) {
        if (PannelloNoConnection) PannelloNoConnection->setActive(true);
        return;
    }
    if (PannelloConnecting) PannelloConnecting->setActive(true);
    if (Launcher* launcher = Launcher::Instance(device())) {
        launcher->Connect();
    } else {
        device().log().error("ActivateConnecting: no launcher in the scene");
    }
}

void MenuSemplice::Update() {
    if (!engine::Input::of(device()).keyDown(engine::Key::Escape) || !PannelloQuit) return;
    if (Pagine && Pagine->statoatuale != 0) return;
    PannelloQuit->setActive(!PannelloQuit->activeSelf());
}

double MenuSemplice::updateIdleUntil(double) const {
    return engine::Input::of(device()).quiet() ? engine::kNoWork : engine::kNextFrame;
}

void MenuSemplice::LanciatoreConnect(bool falsetta) {
    MatchSetup& setup = device().statics<MatchSetup>();
    setup.PlayFriendState = 0;
    setup.PlayWithFriendRoom.clear();
    if (!device().facts().isNetworkReachable()) {
        if (PannelloNoConnection) PannelloNoConnection->setActive(true);
        return;
    }
    // Set after the network check, so a tap without network leaves the previous mode in place.
    setup.IsScopaFalsetta = falsetta;
    ActivateConnecting();
}

void MenuSemplice::ChiudiPannelloQuit() {
    if (PannelloQuit) PannelloQuit->setActive(false);
}

void MenuSemplice::CloseApp() { device().facts().quit(); }

}  // namespace scopa
