/*
 * Checks the rank index against a model that is slow but plain, a std::set ordered by the same
 * ranksAbove. The larger tests apply each insertion and removal to both, then compare size,
 * positions and windows of the two; the small ones spell out order, ties and the ends of the board
 * by hand. Keys are written as value, moment reached and player. The random runs use fixed seeds,
 * so a failure comes back on the next run.
 */
#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "rank_index.h"

namespace scopa::services {
namespace {

// Lets the set sort from the top of the board down. Two keys of which neither ranks above the
// other count as one, so the set turns down a duplicate just as the index should.
struct BoardOrder {
    bool operator()(const RankKey& a, const RankKey& b) const { return ranksAbove(a, b); }
};
using Model = std::set<RankKey, BoardOrder>;

// Every position and a spread of windows, against the plain sorted model.
void expectSameAsModel(const RankIndex& index, const Model& model) {
    // An empty text means that the structure holds. It comes first because positions read from a
    // broken structure would say little. A failed ASSERT leaves only this helper, not the test
    // that called it.
    ASSERT_EQ(index.checkStructure(), "");
    ASSERT_EQ(index.size(), model.size());
    std::size_t expected = 0;
    for (const RankKey& key : model) {
        ASSERT_EQ(index.position(key), expected) << "value " << key.value << " player " << key.player;
        ++expected;
    }
    const std::vector<RankKey> sorted(model.begin(), model.end());
    // The min keeps the unsigned subtraction from wrapping on boards of fewer than five keys. With
    // 65 keys the starts are 0, 21, 60 and 65, and the windows hold 65, 44, 5 and 0 keys.
    for (std::size_t start : {std::size_t{0}, sorted.size() / 3, sorted.size() - std::min<std::size_t>(sorted.size(), 5), sorted.size()}) {
        std::vector<RankKey> got;
        index.window(start, 100, got);
        const std::size_t end = std::min(sorted.size(), start + 100);
        ASSERT_EQ(got, std::vector<RankKey>(sorted.begin() + static_cast<std::ptrdiff_t>(start),
                                            sorted.begin() + static_cast<std::ptrdiff_t>(end)));
    }
}

TEST(RankIndex, HigherValuesFirstAndEqualValuesByWhoReachedThemFirst) {
    RankIndex index;
    index.insert({500, 3, 1});
    index.insert({700, 9, 2});
    index.insert({500, 1, 3});  // reached 500 before player 1 did
    index.insert({-20, 2, 4});
    EXPECT_EQ(index.position({700, 9, 2}), 0u);
    EXPECT_EQ(index.position({500, 1, 3}), 1u);
    EXPECT_EQ(index.position({500, 3, 1}), 2u);
    EXPECT_EQ(index.position({-20, 2, 4}), 3u);
    // Value and player match a stored key, but the moment does not: a lookup needs the whole key.
    EXPECT_EQ(index.position({500, 2, 1}), std::nullopt) << "a key that is not there has no position";
    EXPECT_FALSE(index.insert({500, 3, 1})) << "the same key twice";
    EXPECT_FALSE(index.erase({500, 4, 1}));
    EXPECT_EQ(index.size(), 4u);
}

TEST(RankIndex, RandomInsertionsAndRemovalsAgreeWithASortOfTheSameData) {
    std::mt19937_64 random(7);
    RankIndex index;
    Model model;
    // Grows with each insertion, so no two keys are equal however often value and player repeat.
    std::uint64_t clock = 0;
    // Few distinct values, so that ties are the common case; phases of growth
    // and of shrinking, so that nodes split, borrow and merge at every level.
    for (const auto& [operations, insertShare] : {std::pair{40'000, 0.8}, std::pair{30'000, 0.3}, std::pair{20'000, 0.6},
                                                 std::pair{40'000, 0.1}}) {
        // On average the phases add 24,000 keys, take away 12,000, add 4,000, and then remove more
        // than are left, so the last one reaches an empty board and hovers near it.
        for (int n = 0; n < operations; ++n) {
            // An empty model forces an insertion, as there is nothing to pick for removal.
            if (model.empty() || std::uniform_real_distribution<>(0, 1)(random) < insertShare) {
                const RankKey key{static_cast<std::int64_t>(random() % 50) * 100, ++clock, static_cast<std::uint32_t>(random() % 1000)};
                if (n % 3 == 0) index.prepareInsert();  // as the services insert: the memory made ahead
                EXPECT_EQ(index.insert(key), model.insert(key).second);
            } else {
                auto it = model.begin();
                std::advance(it, static_cast<std::ptrdiff_t>(random() % model.size()));
                // The index goes first: erasing from the model ends the life of the key that the
                // iterator points to.
                EXPECT_TRUE(index.erase(*it));
                model.erase(it);
            }
        }
        expectSameAsModel(index, model);
    }
}

TEST(RankIndex, ASortedLoadBuildsTheSameBoardAndKeepsWorkingAfterIt) {
    std::mt19937_64 random(11);
    for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{64}, std::size_t{65}, std::size_t{4097},
                                    std::size_t{30'000}}) {
        Model model;
        std::uint64_t clock = 0;
        while (model.size() < count) model.insert({static_cast<std::int64_t>(random() % 100'000), ++clock, static_cast<std::uint32_t>(model.size())});
        RankIndex index;
        // The model already iterates in board order, which is the order this load expects.
        index.assignSorted(std::vector<RankKey>(model.begin(), model.end()));
        expectSameAsModel(index, model);
        // Each round removes one key and adds one, so the size stays the same while the loaded
        // structure is reworked. An empty board is skipped, as the modulo below would divide by
        // zero.
        for (int n = 0; n < 2000 && !model.empty(); ++n) {
            auto it = model.begin();
            std::advance(it, static_cast<std::ptrdiff_t>(random() % model.size()));
            EXPECT_TRUE(index.erase(*it));
            model.erase(it);
            const RankKey key{static_cast<std::int64_t>(random() % 100'000), ++clock, 7};
            index.insert(key);
            model.insert(key);
        }
        expectSameAsModel(index, model);
    }
}

TEST(RankIndex, WindowsStopAtTheEndOfTheBoard) {
    RankIndex index;
    // The values run from 0 to 90 with the highest on top, so positions 8 and 9 hold 10 and 0.
    for (std::uint32_t p = 0; p < 10; ++p) index.insert({p * 10, p, p});
    std::vector<RankKey> got;
    index.window(8, 100, got);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].value, 10);
    EXPECT_EQ(got[1].value, 0);
    got.clear();
    index.window(10, 5, got);
    // A start equal to the size is allowed and gives nothing.
    EXPECT_TRUE(got.empty());
}

TEST(RankIndex, EmptyingTheBoardLeavesAWorkingIndex) {
    RankIndex index;
    for (std::uint32_t p = 0; p < 5000; ++p) index.insert({p, p, p});
    // Removal goes from the lowest value up, so the board is eaten away from its bottom end.
    for (std::uint32_t p = 0; p < 5000; ++p) ASSERT_TRUE(index.erase({p, p, p}));
    EXPECT_EQ(index.size(), 0u);
    EXPECT_EQ(index.checkStructure(), "");
    index.insert({1, 1, 1});
    EXPECT_EQ(index.position({1, 1, 1}), 0u);
}

}  // namespace
}  // namespace scopa::services
