/*
 * Judges a requested move by a chain of checks and returns the text of the first that fails, or
 * nothing when the move may go on. The hand comes first, then the falsetta rules, then the capture
 * list against the table. It keeps no state and changes none of its arguments.
 */
#include "match/move_check.h"

#include <algorithm>

namespace scopa {

std::optional<std::string> MotivoRifiutoMossa(const MossaRichiesta& mossa, std::span<const CardId> manoDiChiMuove,
                                              std::span<const CardId> carteTavolo, bool modalitaFalsetta) {
    if (std::ranges::find(manoDiChiMuove, mossa.carta) == manoDiChiMuove.end()) {
        return "card " + std::to_string(mossa.carta) + " is not in the mover's hand";
    }
    if (mossa.falsetta && !modalitaFalsetta) return "a falsetta outside the falsetta mode";
    // Its decision and resolution are about the claimed cards: without any
    // there is nothing to judge.
    if (mossa.falsetta && (!mossa.presa || mossa.presa->empty())) return "a falsetta that claims no card";
    // An empty list is not the same as none: it goes on to the sum with somma at 0.
    if (!mossa.presa) return std::nullopt;

    const std::vector<CardId>& presa = *mossa.presa;
    int somma = 0;
    for (std::size_t i = 0; i < presa.size(); ++i) {
        const CardId carta = presa[i];
        if (std::ranges::find(carteTavolo, carta) == carteTavolo.end()) {
            return "card " + std::to_string(carta) + " of the capture is not on the table";
        }
        // Searches just the entries before i, so for {7, 7} the error comes at i = 1.
        if (std::find(presa.begin(), presa.begin() + static_cast<std::ptrdiff_t>(i), carta) !=
            presa.begin() + static_cast<std::ptrdiff_t>(i)) {
            return "card " + std::to_string(carta) + " is named twice in the capture";
        }
        somma += RitornaValoreCarta(carta);
    }
    // A falsetta skips the sum alone; its cards still had to be distinct and on the table.
    if (!mossa.falsetta && somma != RitornaValoreCarta(mossa.carta)) {
        return "the capture adds up to " + std::to_string(somma) + ", not to the played card's " +
               std::to_string(RitornaValoreCarta(mossa.carta));
    }
    return std::nullopt;
}

}  // namespace scopa
