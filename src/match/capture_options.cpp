/*
 * Turns a hand and a table into scored captures: the value combinations found for a hand card
 * become sets of table cards, each set is scored, and the results go into parallel vectors.
 * MigliorOpzione then picks an index into them.
 */
#include "match/capture_options.h"

#include <algorithm>

#include "rules/capture_choice.h"

namespace scopa {

int HasSettebello(CardId carta) { return carta == kSettebello ? 100 : 0; }

int HasDenari(CardId carta) { return isCardId(carta) && carta <= kCartePerSeme ? carta : 0; }

int HasScopa(std::span<const CardId> combinazione, std::size_t carteSulTavolo) {
    return combinazione.size() == carteSulTavolo ? 20 : 0;
}

// A set with 5 points from HasDenari that also clears the table scores 25.
int PunteggioOpzione(std::span<const CardId> combinazione, std::size_t carteSulTavolo) {
    int punteggio = 0;
    for (const CardId carta : combinazione) punteggio += HasSettebello(carta) + HasDenari(carta);
    return punteggio + HasScopa(combinazione, carteSulTavolo);
}

std::vector<std::vector<CardId>> IAInTeoriaCalcolate(std::span<const CardId> carteTavolo,
                                                      const std::vector<Combination>& combinazioni) {
    std::vector<CardId> ordinato(carteTavolo.begin(), carteTavolo.end());
    std::ranges::sort(ordinato);
    std::vector<std::vector<CardId>> risultato;
    risultato.reserve(combinazioni.size());
    for (const Combination& valori : combinazioni) {
        // Each combination starts from the full table, since they are alternatives. Erasing a
        // taken card makes values 2 and 2 pick two different cards, lowest id first.
        std::vector<CardId> rimaste = ordinato;
        std::vector<CardId> carte;
        carte.reserve(valori.size());
        for (const int valore : valori) {
            const auto trovata =
                std::ranges::find_if(rimaste, [valore](CardId c) { return RitornaValoreCarta(c) == valore; });
            if (trovata == rimaste.end()) {
                // A value without a card left leaves a 0, so the set keeps its length.
                carte.push_back(0);
                continue;
            }
            carte.push_back(*trovata);
            rimaste.erase(trovata);
        }
        risultato.push_back(std::move(carte));
    }
    return risultato;
}

OpzioniPresa OpzioniDiPresa(std::span<const CardId> mano, std::span<const CardId> carteTavolo) {
    OpzioniPresa opzioni;
    for (const CardId carta : mano) {
        for (auto& combinazione : IAInTeoriaCalcolate(carteTavolo, CercaPossibiliCombinazioni(carteTavolo, carta))) {
            // Scored before the set is moved away. The hand card's own points are not counted.
            opzioni.punteggi.push_back(PunteggioOpzione(combinazione, carteTavolo.size()));
            opzioni.combinazioni.push_back(std::move(combinazione));
            opzioni.carteMano.push_back(carta);
        }
    }
    return opzioni;
}

std::optional<std::size_t> MigliorOpzione(const OpzioniPresa& opzioni) {
    std::optional<std::size_t> migliore;
    for (std::size_t i = 0; i < opzioni.punteggi.size(); ++i) {
        // Ties go to the later option: scores 20, 7, 20 give index 2. No options give an empty
        // result.
        if (!migliore || opzioni.punteggi[i] >= opzioni.punteggi[*migliore]) migliore = i;
    }
    return migliore;
}

}  // namespace scopa
