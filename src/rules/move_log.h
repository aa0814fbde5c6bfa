#pragma once

#include <vector>

#include "engine/device.h"
#include "rules/constant_variables.h"

namespace scopa {

// The device's own ConstantVariables: its move log and switches.
inline ConstantVariables& constantVariables(engine::Device& device) { return device.statics<ConstantVariables>(); }

// Records a move in the device's log and writes its diagnostic line to the
// device's log; the match layer supplies the role and turn in `context`.
inline void AggiungiMossa(engine::Device& device, idMossa idmossa, bool isMasterMakingMove, bool isbluff,
                          std::vector<CardId> listacarte, MoveContext context) {
    constantVariables(device).AggiungiMossa(device.log(), idmossa, isMasterMakingMove, isbluff, std::move(listacarte),
                                            context);
}

}  // namespace scopa
