#include "match/shuffle.h"

#include <algorithm>
#include <array>

#include <gtest/gtest.h>

namespace scopa {
namespace {

TEST(Shuffle, EveryCardOnceInEveryDeck) {
    engine::Random random(7);
    for (int i = 0; i < 100; ++i) {
        std::vector<CardId> mazzo = MescolaMazzo(random);
        std::ranges::sort(mazzo);
        for (int c = 0; c < kCarteNelMazzo; ++c) ASSERT_EQ(mazzo[static_cast<std::size_t>(c)], c + 1);
    }
}

TEST(Shuffle, EveryCardIsEquallyLikelyInEveryPosition) {
    constexpr int kMazzi = 100'000;
    std::array<std::array<int, kCarteNelMazzo>, kCarteNelMazzo> conteggi{};  // [card - 1][position]
    engine::Random random(2024);
    for (int i = 0; i < kMazzi; ++i) {
        const std::vector<CardId> mazzo = MescolaMazzo(random);
        for (std::size_t pos = 0; pos < mazzo.size(); ++pos) ++conteggi[static_cast<std::size_t>(mazzo[pos] - 1)][pos];
    }
    const double atteso = static_cast<double>(kMazzi) / kCarteNelMazzo;
    double chiQuadro = 0.0;
    for (const auto& riga : conteggi) {
        for (const int n : riga) chiQuadro += (n - atteso) * (n - atteso) / atteso;
    }
    // 39 x 39 = 1521 degrees of freedom: mean 1521, deviation about 55. A
    // swap with a draw from the whole deck (the classic off-by-one) lands
    // in the thousands; so does any other bias towards a position.
    EXPECT_LT(chiQuadro, 1521.0 + 5 * 55.0);
    EXPECT_GT(chiQuadro, 1521.0 - 5 * 55.0);
}

}  // namespace
}  // namespace scopa
