#pragma once

#include <string>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/system_language.h"
#include "engine/ui/text.h"

namespace scopa {

struct RigheAttesa {
    std::string sopra;
    std::string sotto;
};

// The two lines of the waiting table. A friend match speaks the device's
// language; a random one also turns Italian while Italian is forced.
RigheAttesa righeAttesa(bool partitaConAmico, engine::SystemLanguage lingua, bool forceItalian);

// The waiting screen's two lines, written each time it is shown.
class OnEnableMatchMakingValueText : public engine::Component {
public:
    engine::Ref<engine::Text> TestoSopra;
    engine::Ref<engine::Text> TestoSotto;

    void OnEnable() override;
};

// The friend panel's line showing the player's own friend code.
class OnEnableValueGiocaConAmici : public engine::Component {
public:
    engine::Ref<engine::Text> Testo;

    void OnEnable() override;
};

}  // namespace scopa
