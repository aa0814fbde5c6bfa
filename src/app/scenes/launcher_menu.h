#pragma once

#include "engine/component.h"
#include "engine/coroutine.h"
#include "engine/ref.h"
#include "engine/ui/text.h"

namespace scopa {

class PagineLauncher;

// The launcher's plain menu, standing in for the start screen until it
// exists: the two play buttons of a random match (classic and falsetta),
// the player's nickname, and the quit confirmation that the back key opens
// and closes. A play button does what the start screen's does: a random
// opponent, the mode, the connecting panel, then Launcher.Connect; without
// network it shows the no-connection panel instead.
class MenuSemplice : public engine::Component {
public:
    engine::Ref<engine::GameObject> PannelloConnecting;
    engine::Ref<engine::GameObject> PannelloNoConnection;
    engine::Ref<engine::GameObject> PannelloQuit;
    engine::Ref<engine::Text> NomeGiocatore;
    // The pages over the menu; while one is open the back key is theirs.
    engine::Ref<PagineLauncher> Pagine;

    static constexpr double kAttesaRiavvio = 1.0;

    // Gives a player with no nickname yet the generated one a player who is
    // not logged in gets ("Player" and six digits), and shows it. When the
    // last match was left for a new opponent (AutoRestart), a random match
    // in the same mode starts by itself a second later.
    void Start() override;
    // The back key opens the quit confirmation, and a second press closes it.
    void Update() override;
    // Update only answers the back key.
    double updateIdleUntil(double frameStep) const override;

    void LanciatoreConnect(bool falsetta);
    // Matchmaking in the mode last used: the connecting panel, then
    // Launcher.Connect; without network, the no-connection panel.
    void ActivateConnecting();
    void ChiudiPannelloQuit();
    void CloseApp();

private:
    engine::Coroutine RiavvioAutomatico();
};

}  // namespace scopa
