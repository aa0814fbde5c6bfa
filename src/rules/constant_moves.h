#pragma once

#include <vector>

#include "rules/card_values.h"
#include "rules/id_mossa.h"

namespace scopa {

// One entry of the move log, as the history view lists it.
struct ConstantMoves {
    scopa::idMossa idMossa = scopa::idMossa::MettiSulTavolo;
    bool IsMyMove = false;
    bool isbluff = false;
    int turno = 0;
    // In the order the recording code lists them: usually the played card
    // first, then the cards it took or claimed.
    std::vector<CardId> ListaCarte;
};

}  // namespace scopa
