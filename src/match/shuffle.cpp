/*
 * Builds the deck in card order, then shuffles it in place.
 */
#include "match/shuffle.h"

#include <numeric>
#include <utility>

namespace scopa {

std::vector<CardId> MescolaMazzo(engine::Random& random) {
    std::vector<CardId> mazzo(kCarteNelMazzo);
    std::iota(mazzo.begin(), mazzo.end(), kPrimaCarta);
    for (int i = 0; i < kCarteNelMazzo; ++i) {
        // The upper bound must be exclusive, since r indexes the deck; r == i leaves the card in
        // place.
        const int r = random.range(i, kCarteNelMazzo);
        std::swap(mazzo[static_cast<std::size_t>(i)], mazzo[static_cast<std::size_t>(r)]);
    }
    return mazzo;
}

}  // namespace scopa
