#pragma once

#include "engine/component.h"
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

    // Gives a player with no nickname yet the generated one a player who is
    // not logged in gets ("Player" and six digits), and shows it.
    void Start() override;
    // The back key opens the quit confirmation, and a second press closes it.
    void Update() override;
    // Update only answers the back key.
    double updateIdleUntil(double frameStep) const override;

    void LanciatoreConnect(bool falsetta);
    void ChiudiPannelloQuit();
    void CloseApp();
};

}  // namespace scopa
