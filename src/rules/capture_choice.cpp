/*
 * Finds what a played card can capture, in two steps: CercaPossibiliCombinazioni yields lists of
 * capture values, and tableCardsForCombination turns one such list into card numbers on the table.
 */
#include "rules/capture_choice.h"

#include <algorithm>

#include "rules/subset_search.h"

namespace scopa {

std::vector<Combination> CercaPossibiliCombinazioni(std::span<const CardId> carteTavolo, CardId car) {
    // 0 would "reach" its value with no card at all and offer an empty
    // capture; a number that names no card takes nothing.
    if (!isCardId(car)) return {};
    std::vector<int> valoriTavolo(carteTavolo.size());
    std::ranges::transform(carteTavolo, valoriTavolo.begin(), RitornaValoreCarta);

    std::vector<Combination> combinazioni = RitornaListePossibili(valoriTavolo, RitornaValoreCarta(car));
    std::vector<Combination> singole;
    for (const Combination& combinazione : combinazioni) {
        // With 3, 4 and 7 on the table and a 7 played, both 7 and 3 + 4 fit, but only the single 7
        // is offered.
        if (combinazione.size() == 1) singole.push_back(combinazione);
    }
    return singole.empty() ? combinazioni : singole;
}

std::vector<CardId> tableCardsForCombination(std::span<const CardId> carteTavolo, const Combination& valori) {
    // Marks by position allow equal values: on a table of cards 2 and 12, the values 2 and 2 take
    // card 2, then card 12.
    std::vector<bool> presa(carteTavolo.size(), false);
    std::vector<CardId> carte;
    carte.reserve(valori.size());
    for (const int valore : valori) {
        CardId trovata = 0;
        for (std::size_t i = 0; i < carteTavolo.size(); ++i) {
            if (!presa[i] && RitornaValoreCarta(carteTavolo[i]) == valore) {
                presa[i] = true;
                trovata = carteTavolo[i];
                break;
            }
        }
        // Pushed even when 0, so the result matches valori in length and order.
        carte.push_back(trovata);
    }
    return carte;
}

}  // namespace scopa
