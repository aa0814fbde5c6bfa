/*
 * Shuffles cards in place with draws from the caller's generator; a new deck is an ordered one put
 * through that same shuffle.
 */
#include "match/shuffle.h"

#include <numeric>
#include <utility>

namespace scopa {

std::vector<CardId> MescolaMazzo(engine::Random& random) {
    std::vector<CardId> mazzo(kCarteNelMazzo);
    std::iota(mazzo.begin(), mazzo.end(), kPrimaCarta);
    MescolaCarte(mazzo, random);
    return mazzo;
}

void MescolaCarte(std::vector<CardId>& carte, engine::Random& random) {
    const int n = static_cast<int>(carte.size());
    for (int i = 0; i < n; ++i) {
        // The upper bound is exclusive; drawing i itself leaves the card where it is.
        const int r = random.range(i, n);
        std::swap(carte[static_cast<std::size_t>(i)], carte[static_cast<std::size_t>(r)]);
    }
}

}  // namespace scopa
