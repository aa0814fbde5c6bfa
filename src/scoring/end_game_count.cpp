/*
 * Scores a finished game from both players' piles and counters. countEndGame reduces each pile to
 * a PileFacts, compares the two row by row and books each result through AssegnaValore, which also
 * raises the running column totals. Scope and falsetta points are then added straight to those
 * totals, so the Total row, outcome, title and pointsToAdd can be worked out only at the end.
 * Nothing is kept between calls.
 */
#include "scoring/end_game_count.h"

#include <algorithm>
#include <numeric>
#include <optional>

namespace scopa {
namespace {

struct PileFacts {
    int coins = 0;
    int suits = 0;
    int primiera = 0;
    bool settebello = false;
    int size = 0;
};

PileFacts factsOf(std::span<const CardId> pile) {
    std::vector<CardId> sorted(pile.begin(), pile.end());
    // Sorted once, in a copy: the binary search for the settebello is valid only on ascending
    // order, and the tie rule of RitornaCartePrimiera relies on it too.
    std::ranges::sort(sorted);
    const std::vector<CardId> primiera = RitornaCartePrimiera(sorted);

    PileFacts facts;
    facts.coins = static_cast<int>(
        std::ranges::count_if(sorted, [](CardId carta) { return isCardId(carta) && RitornaSet10Carta(carta) == 1; }));
    // One card is kept per suit held, so the length is the suit count: 0 for an empty pile, 4 at
    // most.
    facts.suits = static_cast<int>(primiera.size());
    facts.primiera = std::accumulate(primiera.begin(), primiera.end(), 0, [](int sum, CardId carta) {
        return sum + RitornaValorePrimieraDaCarta(carta);
    });
    facts.settebello = std::ranges::binary_search(sorted, kSettebello);
    facts.size = static_cast<int>(sorted.size());
    return facts;
}

// A tie is shared, unless nobody has anything to tie with.
RowOutcome compare(int local, int opponent) {
    if (local == opponent) return local == 0 ? RowOutcome::Nobody : RowOutcome::Both;
    return local > opponent ? RowOutcome::Local : RowOutcome::Opponent;
}

// More suits wins outright, whatever the sums.
RowOutcome comparePrimiera(const PileFacts& local, const PileFacts& opponent) {
    // With 4 suits against 3 the row is won even on a lower sum. Only equal counts go on to the
    // sums, where two empty piles give 0 against 0 and so Nobody.
    if (local.suits != opponent.suits) return local.suits > opponent.suits ? RowOutcome::Local : RowOutcome::Opponent;
    return compare(local.primiera, opponent.primiera);
}

RowOutcome settebelloOutcome(const PileFacts& local, const PileFacts& opponent) {
    if (local.settebello) return RowOutcome::Local;
    if (opponent.settebello) return RowOutcome::Opponent;
    return RowOutcome::Nobody;
}

std::string titleFor(GameOutcome outcome, TitleLanguage language) {
    const bool english = language == TitleLanguage::English;
    switch (outcome) {
        case GameOutcome::Win: return english ? "YOU WIN" : "HAI VINTO";
        case GameOutcome::Loss: return english ? "YOU LOSE" : "HAI PERSO";
        case GameOutcome::Draw: break;
    }
    return english ? "DRAW" : "PAREGGIO";
}

}  // namespace

// Overwrites the row's cells but adds to the totals, so a row must be booked once per count;
// booking it twice would credit its point twice.
void EndGameCount::AssegnaValore(RowOutcome esito, ScoreRow riga) {
    const bool local = esito == RowOutcome::Local || esito == RowOutcome::Both;
    const bool opponent = esito == RowOutcome::Opponent || esito == RowOutcome::Both;
    const auto index = static_cast<std::size_t>(riga);
    MasterPoints[index] = local ? 1 : 0;
    OpponentPoints[index] = opponent ? 1 : 0;
    puntiMaster += MasterPoints[index];
    puntiOpponent += OpponentPoints[index];
}

std::vector<CardId> RitornaCartePrimiera(std::span<const CardId> carte) {
    std::array<std::optional<CardId>, 4> migliore;
    for (const CardId carta : carte) {
        if (!isCardId(carta)) continue;
        std::optional<CardId>& slot = migliore[static_cast<std::size_t>(RitornaSet10Carta(carta) - 1)];
        if (!slot || RitornaValorePrimieraDaCarta(carta) > RitornaValorePrimieraDaCarta(*slot)) slot = carta;
    }
    std::vector<CardId> risultato;
    for (const std::optional<CardId>& slot : migliore) {
        if (slot) risultato.push_back(*slot);
    }
    return risultato;
}

EndGameCount countEndGame(const EndGameInput& input, TitleLanguage language) {
    const PileFacts local = factsOf(input.VinteCarteMaster);
    const PileFacts opponent = factsOf(input.VinteCarteOpponent);

    EndGameCount count;
    count.AssegnaValore(compare(local.coins, opponent.coins), ScoreRow::Coins);
    count.AssegnaValore(comparePrimiera(local, opponent), ScoreRow::Primiera);
    count.AssegnaValore(settebelloOutcome(local, opponent), ScoreRow::Settebello);
    count.AssegnaValore(compare(local.size, opponent.size), ScoreRow::Cards);

    // Not booked through AssegnaValore, which can write only 0 or 1: this row holds the number of
    // scope.
    const auto scope = static_cast<std::size_t>(ScoreRow::Scope);
    count.MasterPoints[scope] = input.ScopeMaster;
    count.OpponentPoints[scope] = input.ScopeOpponent;
    // Falsetta points have no cell in the row arrays, so the rows above the total may sum to less
    // than it: 3 card points, 2 scope and 1 falsetta point make 6.
    count.puntiMaster += input.ScopeMaster + input.PuntiBluffMaster;
    count.puntiOpponent += input.ScopeOpponent + input.PuntiBluffOpponent;

    const auto total = static_cast<std::size_t>(ScoreRow::Total);
    count.MasterPoints[total] = count.puntiMaster;
    count.OpponentPoints[total] = count.puntiOpponent;

    if (count.puntiMaster == count.puntiOpponent) {
        count.outcome = GameOutcome::Draw;
    } else {
        count.outcome = count.puntiMaster > count.puntiOpponent ? GameOutcome::Win : GameOutcome::Loss;
    }
    count.title = titleFor(count.outcome, language);
    count.pointsToAdd = count.puntiMaster * 100;
    return count;
}

}  // namespace scopa
