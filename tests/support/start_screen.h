#pragma once

#include "engine/device.h"
#include "shell/panel_iniziale.h"

namespace scopa::testing {

// The reason the start screen gave, as it opened, for the last match's end;
// -1 away from the start screen.
inline int motivoMostrato(engine::Device& device) {
    const PanelIniziale* schermata = PanelIniziale::Instance(device);
    return schermata ? static_cast<int>(schermata->motivoMostrato()) : -1;
}

}  // namespace scopa::testing
