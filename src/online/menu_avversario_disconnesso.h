#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/coroutine.h"
#include "engine/ref.h"

namespace engine {
class GameObject;
}

namespace scopa {

// The panel shown when the opponent has left the match table. Staying
// earns the remaining player an award; the panel's body shows once the
// award is made, after the same pause an interstitial gets elsewhere.
class menuAvversarioDisconnesso : public engine::Component {
public:
    static constexpr int kPuntiPerAbbandonoAvversario = 200;

    // The panel's visible body.
    engine::Ref<engine::GameObject> Container;
    std::vector<engine::Ref<engine::GameObject>> ToReableAtStart;

    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Coroutine MostraDopoIlPremio();
    void mostraContenitore(bool visibile);
};

}  // namespace scopa
