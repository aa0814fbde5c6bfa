#pragma once

#include <string>

#include "engine/component.h"
#include "engine/ref.h"

namespace engine {
class GameObject;
}

namespace scopa {

// The history of the game's moves: one row per record of the device's move
// log, oldest first, each a VisualizzaElencoCarte with the move's line and
// its cards. It keeps nothing of its own: every time it is shown it drops
// the rows it had and builds them again from the log as it stands.
class ContainerMosseManager : public engine::Component {
public:
    // Scene content: where the rows go, and the template of one row, whose
    // object carries a VisualizzaElencoCarte.
    engine::Ref<engine::GameObject> Contenitore;
    std::string PrefabRiga;

    void OnEnable() override;

    void ClearValues();
    void CreaListaMosse();
};

}  // namespace scopa
