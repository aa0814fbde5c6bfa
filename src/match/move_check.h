#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "rules/card_values.h"

namespace scopa {

// A move as it reaches the master client in "MasterCalledMove".
struct MossaRichiesta {
    CardId carta = 0;
    // Absent for a card laid on the table; present (even empty) for a capture
    // or a falsetta claim.
    std::optional<std::vector<CardId>> presa;
    bool mossaDelMaster = false;
    bool falsetta = false;
};

// Why the content of a move cannot be relayed, or nothing when it can: the
// played card must be in the mover's hand, and the capture list must name
// distinct table cards that add up to the played card's value, unless the
// move is a falsetta (whose claim may be false, and which only the falsetta
// mode allows). What an honest device sends always passes: a player may
// pick any set that adds up, not only the offered ones.
std::optional<std::string> MotivoRifiutoMossa(const MossaRichiesta& mossa, std::span<const CardId> manoDiChiMuove,
                                              std::span<const CardId> carteTavolo, bool modalitaFalsetta);

}  // namespace scopa
