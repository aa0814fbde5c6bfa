#include "rules/subset_search.h"

#include <cstddef>
#include <cstdint>

namespace scopa {
namespace {

// Answers "can some subset of the first n values add up to s?" for the walk
// below. Sums are kept in 64 bits so that no input of ints can overflow them.
class Reachability {
public:
    Reachability(std::span<const int> values, std::int64_t target) : exact_(isExactCase(values, target)) {
        const std::size_t count = values.size();
        if (exact_) {
            // Bit s of sums_[n] is set when the first n values can make s.
            sums_.assign(count + 1, 1);
            for (std::size_t i = 0; i < count; ++i) {
                const int value = values[i];
                sums_[i + 1] = sums_[i] | (value < 64 ? sums_[i] << value : 0);
            }
        } else {
            // Without the exact table, a sum outside [all negatives, all
            // positives] is still certainly out of reach.
            lowest_.assign(count + 1, 0);
            highest_.assign(count + 1, 0);
            for (std::size_t i = 0; i < count; ++i) {
                const int value = values[i];
                lowest_[i + 1] = lowest_[i] + (value < 0 ? value : 0);
                highest_[i + 1] = highest_[i] + (value > 0 ? value : 0);
            }
        }
    }

    // A missing amount of 0 is a finished combination whatever remains.
    bool canReach(std::size_t n, std::int64_t missing) const {
        if (missing == 0) return true;
        if (exact_) return missing > 0 && missing < 64 && ((sums_[n] >> missing) & 1U) != 0;
        return missing >= lowest_[n] && missing <= highest_[n];
    }

private:
    static bool isExactCase(std::span<const int> values, std::int64_t target) {
        if (target < 0 || target >= 64) return false;
        for (const int value : values) {
            if (value < 1) return false;
        }
        return true;
    }

    bool exact_;
    std::vector<std::uint64_t> sums_;
    std::vector<std::int64_t> lowest_;
    std::vector<std::int64_t> highest_;
};

// The same decision tree as the reference recursion (leave position n-1
// out first, then take it), so the output order is the same; it only skips
// the subtrees that record nothing and shares one partial combination.
class PrunedSubsetWalk {
public:
    PrunedSubsetWalk(std::span<const int> values, std::int64_t target)
        : values_(values), reach_(values, target), target_(target) {}

    std::vector<Combination> run() {
        if (reach_.canReach(values_.size(), target_)) walk(values_.size(), target_);
        return std::move(found_);
    }

private:
    // Entered only when the subtree records something, so n > 0 whenever
    // missing is not yet 0.
    void walk(std::size_t n, std::int64_t missing) {
        if (missing == 0) {
            found_.push_back(partial_);
            return;
        }
        const std::size_t rest = n - 1;
        const int value = values_[rest];
        if (reach_.canReach(rest, missing)) walk(rest, missing);
        if (reach_.canReach(rest, missing - value)) {
            partial_.push_back(value);
            walk(rest, missing - value);
            partial_.pop_back();
        }
    }

    std::span<const int> values_;
    Reachability reach_;
    std::int64_t target_;
    Combination partial_;
    std::vector<Combination> found_;
};

}  // namespace

std::vector<Combination> RitornaListePossibili(std::span<const int> mazzo, int carta) {
    return PrunedSubsetWalk(mazzo, carta).run();
}

}  // namespace scopa
