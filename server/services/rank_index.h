#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace scopa::services {

namespace detail {
struct RankTree;
}

// Where one player stands on one statistic: the value, and the moment (a
// stamp that only grows, never the same twice on one board) at which the
// player reached it. Higher values come first; among equal values, whoever
// reached it first.
struct RankKey {
    std::int64_t value = 0;
    std::uint64_t reached = 0;
    std::uint32_t player = 0;

    friend bool operator==(const RankKey&, const RankKey&) = default;
};

// The board's order: true when `a` stands above `b`.
inline bool ranksAbove(const RankKey& a, const RankKey& b) {
    return a.value > b.value || (a.value == b.value && a.reached < b.reached);
}

// An order-statistic index over one statistic: a B+tree whose inner nodes
// count the entries below each child, so that the position of a key, and
// the entry at a position, cost one walk from the root (O(log n), about four
// nodes at ten million entries). Wide nodes keep that walk to a few cache
// misses, which is what makes a board of ten million cost barely more than
// one of a million. Leaves are linked, so a window of m entries from a
// position costs the walk plus m.
//
// Not thread-safe: its owner locks.
class RankIndex {
public:
    RankIndex();
    ~RankIndex();
    RankIndex(const RankIndex&) = delete;
    RankIndex& operator=(const RankIndex&) = delete;
    RankIndex(RankIndex&& other) noexcept;
    RankIndex& operator=(RankIndex&& other) noexcept;

    std::size_t size() const { return size_; }

    // False when the key is already there. Two keys with the same value and
    // stamp are one key to the index.
    bool insert(const RankKey& key);
    // False when the key is not there.
    bool erase(const RankKey& key);
    // The position of the key from 0 at the top, or none when absent.
    std::optional<std::size_t> position(const RankKey& key) const;
    // Appends up to `count` entries from `start` on to `out`, in order.
    void window(std::size_t start, std::size_t count, std::vector<RankKey>& out) const;

    // Makes ahead the memory the next insert may take, so that the insert
    // itself never waits for the system to hand over a page. Only the one
    // writer calls it, and it may do so beside readers: it reads the tree
    // and touches nothing they read.
    void prepareInsert();

    // Replaces everything with `keys`, which must be in board order with no
    // two equal; builds the tree bottom-up in O(n), for the start-up load.
    void assignSorted(const std::vector<RankKey>& keys);

    // Empty when every structural rule holds; otherwise what broke. For tests.
    std::string checkStructure() const;

private:
    friend struct detail::RankTree;
    struct Node;
    struct Leaf;
    struct Inner;
    struct Nodes;

    std::unique_ptr<Nodes> nodes_;
    Node* root_;
    std::size_t size_ = 0;
};

}  // namespace scopa::services
