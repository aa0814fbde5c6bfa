#pragma once

#include <span>

namespace scopa {

// A card is named by a number from 1 to 40: ten consecutive numbers per suit,
// coins (1-10), clubs (11-20), cups (21-30), swords (31-40). The rules below
// are kept total over every int because capture lists use 0 for "no card"
// and a tap that finds no card reports -1; those must flow through the
// helpers without surprises.
using CardId = int;

inline constexpr CardId kPrimaCarta = 1;
inline constexpr CardId kUltimaCarta = 40;
inline constexpr int kCarteNelMazzo = 40;
inline constexpr int kCartePerSeme = 10;
inline constexpr CardId kSettebello = 7;

constexpr bool isCardId(int carta) { return carta >= kPrimaCarta && carta <= kUltimaCarta; }

// The capture value. The bounded loop (at most four subtractions) is the
// rule itself, not an optimisation: 41 to 50 still reduce to 1 to 10, while
// larger numbers stay above 10 and so score nothing in the primiera table.
constexpr int RitornaValoreCarta(int carta) {
    for (int volte = 0; volte < 4 && carta > 10; ++volte) carta -= 10;
    return carta;
}

// Primiera points by capture value; anything that does not reduce into
// 1..10 is worth nothing.
constexpr int RitornaValorePrimieraDaCarta(int carta) {
    constexpr int kPuntiPrimiera[] = {16, 12, 13, 14, 15, 18, 21, 10, 10, 10};
    const int valore = RitornaValoreCarta(carta);
    return valore >= 1 && valore <= 10 ? kPuntiPrimiera[valore - 1] : 0;
}

// The suit block, 1 to 4 for real cards; 0 and below fall into the first
// block and anything past 40 into a fifth that no real card has.
constexpr int RitornaSet10Carta(int carta) {
    if (carta <= 10) return 1;
    if (carta <= 20) return 2;
    if (carta <= 30) return 3;
    if (carta <= 40) return 4;
    return 5;
}

// The capture values of the cards added up: what a set of table cards is
// worth against a played card or a falsetta claim.
constexpr int sommaValori(std::span<const CardId> carte) {
    int somma = 0;
    for (CardId carta : carte) somma += RitornaValoreCarta(carta);
    return somma;
}

}  // namespace scopa
