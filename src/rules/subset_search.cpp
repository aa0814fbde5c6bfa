#include "rules/subset_search.h"

#include <cstddef>
#include <cstdint>

namespace scopa {
namespace {

// Answers "can some subset of the first n values add up to s?" for the walk
// below. Sums are kept in 64 bits so that no input of ints can overflow them.
class Reachability {
public:
    explicit Reachability(std::span<const int> values) {
        const std::size_t count = values.size();
        lowest_.assign(count + 1, 0);
        highest_.assign(count + 1, 0);
        for (std::size_t i = 0; i < count; ++i) {
            const int value = values[i];
            lowest_[i + 1] = lowest_[i] + (value < 0 ? value : 0);
            highest_[i + 1] = highest_[i] + (value > 0 ? value : 0);
        }
        if (isExactCase(values)) buildExactTable(values);
    }

    // A missing amount of 0 is a finished combination whatever remains.
    bool canReach(std::size_t n, std::int64_t missing) const {
        if (missing == 0) return true;
        // Outside [all negatives, all positives] a sum is certainly out of
        // reach, and for the exact table this also keeps the index in range.
        if (missing < lowest_[n] || missing > highest_[n]) return false;
        if (words_ == 0) return true;
        const auto bit = static_cast<std::size_t>(missing);
        return ((sums_[n * words_ + bit / 64] >> (bit % 64)) & 1U) != 0;
    }

private:
    // The exact table costs a bit per reachable amount and prefix, so it is
    // kept for positive values whose sums stay small; every table of the game
    // (at most 40 cards of 1 to 10) is far inside.
    static constexpr std::int64_t kLargestExactSum = 1 << 14;

    bool isExactCase(std::span<const int> values) const {
        if (highest_.back() > kLargestExactSum) return false;
        for (const int value : values) {
            if (value < 1) return false;
        }
        return true;
    }

    // Bit s of row n is set when the first n values can make s, for every s
    // up to the sum of all values.
    void buildExactTable(std::span<const int> values) {
        const auto width = static_cast<std::size_t>(highest_.back()) + 1;
        words_ = (width + 63) / 64;
        sums_.assign((values.size() + 1) * words_, 0);
        sums_[0] = 1;
        for (std::size_t i = 0; i < values.size(); ++i) {
            const std::uint64_t* before = &sums_[i * words_];
            std::uint64_t* after = &sums_[(i + 1) * words_];
            const auto shift = static_cast<std::size_t>(values[i]);
            const std::size_t wordShift = shift / 64;
            const std::size_t bitShift = shift % 64;
            for (std::size_t w = 0; w < words_; ++w) {
                std::uint64_t moved = 0;
                if (w >= wordShift) {
                    moved = before[w - wordShift] << bitShift;
                    if (bitShift != 0 && w > wordShift) moved |= before[w - wordShift - 1] >> (64 - bitShift);
                }
                after[w] = before[w] | moved;
            }
        }
    }

    std::size_t words_ = 0;  // 0: no exact table, only the bounds
    std::vector<std::uint64_t> sums_;
    std::vector<std::int64_t> lowest_;
    std::vector<std::int64_t> highest_;
};

// The same decision tree as the reference recursion (leave position n-1
// out first, then take it), so the output order is the same; it only skips
// the subtrees that record nothing and shares one partial combination.
class PrunedSubsetWalk {
public:
    PrunedSubsetWalk(std::span<const int> values, std::int64_t target, const SubsetVisitor& visit)
        : values_(values), reach_(values), target_(target), visit_(visit) {}

    void run() {
        if (reach_.canReach(values_.size(), target_)) walk(values_.size(), target_);
    }

private:
    // Entered only when the subtree records something, so n > 0 whenever
    // missing is not yet 0.
    void walk(std::size_t n, std::int64_t missing) {
        if (missing == 0) {
            stopped_ = !visit_(partial_);
            return;
        }
        const std::size_t rest = n - 1;
        const int value = values_[rest];
        if (reach_.canReach(rest, missing)) walk(rest, missing);
        if (!stopped_ && reach_.canReach(rest, missing - value)) {
            partial_.push_back(value);
            walk(rest, missing - value);
            partial_.pop_back();
        }
    }

    std::span<const int> values_;
    Reachability reach_;
    std::int64_t target_;
    const SubsetVisitor& visit_;
    Combination partial_;
    bool stopped_ = false;
};

}  // namespace

void PerOgniSottoinsieme(std::span<const int> mazzo, int carta, const SubsetVisitor& visita) {
    PrunedSubsetWalk(mazzo, carta, visita).run();
}

std::vector<Combination> RitornaListePossibili(std::span<const int> mazzo, int carta) {
    std::vector<Combination> found;
    PerOgniSottoinsieme(mazzo, carta, [&found](const Combination& combination) {
        found.push_back(combination);
        return true;
    });
    return found;
}

}  // namespace scopa
