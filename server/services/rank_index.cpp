#include "rank_index.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>

namespace scopa::services {
namespace {

// A board of ten million entries is four levels deep. The searched part of
// a node is 64 keys of 16 bytes (1 KiB); the players a leaf's keys belong
// to are kept apart, read only for the entries a window returns.
constexpr int kLeafCapacity = 64;
constexpr int kInnerCapacity = 64;
constexpr int kLeafMinimum = kLeafCapacity / 2;
constexpr int kInnerMinimum = kInnerCapacity / 2;

// What a node searches: the order of the board without the player, which
// only breaks ties that cannot happen (a board's `reached` stamps are all
// different).
struct OrderKey {
    std::int64_t value;
    std::uint64_t reached;
};

inline bool above(const OrderKey& a, const OrderKey& b) {
    return a.value > b.value || (a.value == b.value && a.reached < b.reached);
}
inline OrderKey orderOf(const RankKey& key) { return {key.value, key.reached}; }

}  // namespace

struct RankIndex::Node {
    explicit Node(bool isLeaf) : leaf(isLeaf) {}
    bool leaf;
    int count = 0;  // keys in a leaf, children in an inner node
};

// Each array holds one slot more than the capacity: a node overflows by one
// on insertion and is split right after.
struct RankIndex::Leaf : Node {
    Leaf() : Node(true) {}
    OrderKey keys[kLeafCapacity + 1];
    std::uint32_t players[kLeafCapacity + 1];
    Leaf* next = nullptr;

    RankKey entry(int i) const { return {keys[i].value, keys[i].reached, players[i]}; }
    void put(int i, const RankKey& key) {
        keys[i] = orderOf(key);
        players[i] = key.player;
    }
    bool sameOrder(int i, const RankKey& key) const {
        return i < count && keys[i].value == key.value && keys[i].reached == key.reached;
    }
    bool holds(int i, const RankKey& key) const { return sameOrder(i, key) && players[i] == key.player; }
    // Moves entries [from, count) by `by` places (either way) within the leaf.
    void shift(int from, int by) {
        if (by > 0) {
            std::copy_backward(keys + from, keys + count, keys + count + by);
            std::copy_backward(players + from, players + count, players + count + by);
        } else {
            std::copy(keys + from, keys + count, keys + from + by);
            std::copy(players + from, players + count, players + from + by);
        }
        count += by;
    }
    // Appends entries [from, to) of another leaf.
    void append(const Leaf& other, int from, int to) {
        std::copy(other.keys + from, other.keys + to, keys + count);
        std::copy(other.players + from, other.players + to, players + count);
        count += to - from;
    }
};

// separators[i], for i >= 1, is the first key of child i as it was when the
// child was made: every key of child i - 1 ranks above it, and no key of
// child i does. separators[0] is unused. sizes[i] counts the keys below
// child i.
struct RankIndex::Inner : Node {
    Inner() : Node(false) {}
    OrderKey separators[kInnerCapacity + 1];
    std::size_t sizes[kInnerCapacity + 1];
    Node* children[kInnerCapacity + 1];
};

// The nodes of one index, carved out of large blocks. Blocks from 2 MiB up
// ask for huge pages: a board of ten million entries spans hundreds of
// megabytes, and with small pages nearly every step of a walk would also miss
// the address-translation cache. Freed nodes are reused; the blocks go back
// only with the index, all at once.
struct RankIndex::Nodes {
    Nodes() = default;
    Nodes(const Nodes&) = delete;
    Nodes& operator=(const Nodes&) = delete;
    ~Nodes() {
        for (void* block : blocks) std::free(block);
    }

    template <class T>
    T* make() {
        std::vector<void*>& spare = std::is_same_v<T, Leaf> ? spareLeaves : spareInners;
        void* place = nullptr;
        if (!spare.empty()) {
            place = spare.back();
            spare.pop_back();
        } else {
            place = carve(sizeof(T));
        }
        return new (place) T;
    }
    template <class T>
    void drop(T* node) {
        node->~T();
        (std::is_same_v<T, Leaf> ? spareLeaves : spareInners).push_back(node);
    }

    // Makes the memory for `count` more nodes ready: a block with room, its
    // pages faulted in (a huge page takes the system milliseconds to hand
    // over), so that the nodes made next take no time. Only the one writer
    // calls it, beside readers: it touches memory no node lives in yet, and
    // bookkeeping that readers never read.
    void prepare(std::size_t count) {
        const std::size_t room = count * kNodeBytes;
        if (next == nullptr || next + room > end) addBlock();
        constexpr std::size_t kPage = 4096;
        for (char* page = std::max(touched, next); page < next + room; page += kPage) *static_cast<volatile char*>(page) = 0;
        touched = std::max(touched, next + room);
    }

private:
    static constexpr std::size_t kHugePage = 2u << 20;
    static constexpr std::size_t kNodeBytes = (std::max(sizeof(Leaf), sizeof(Inner)) + 63) / 64 * 64;

    void addBlock() {
        // Blocks double from 64 KiB, so that the many small boards cost
        // little, up to 32 MiB. What is left of the last one is given up.
        const std::size_t blockSize = std::min<std::size_t>(std::size_t{64} << 10 << std::min<std::size_t>(blocks.size(), 9), 32u << 20);
        const std::size_t alignment = blockSize >= kHugePage ? kHugePage : 64;
        void* block = std::aligned_alloc(alignment, blockSize);
        if (block == nullptr) throw std::bad_alloc();
        if (blockSize >= kHugePage) ::madvise(block, blockSize, MADV_HUGEPAGE);
        blocks.push_back(block);
        next = static_cast<char*>(block);
        end = next + blockSize;
        touched = next;
    }

    void* carve(std::size_t size) {
        size = (size + 63) / 64 * 64;
        if (next == nullptr || next + size > end) addBlock();
        void* place = next;
        next += size;
        return place;
    }

    std::vector<void*> blocks;
    std::vector<void*> spareLeaves;
    std::vector<void*> spareInners;
    char* next = nullptr;
    char* end = nullptr;
    char* touched = nullptr;  // the pages below it, from `next` on, are faulted in
};

namespace detail {

// Everything that walks or reshapes the tree. A struct of static functions
// so that it may name the private node types.
struct RankTree {
    using Node = RankIndex::Node;
    using Leaf = RankIndex::Leaf;
    using Inner = RankIndex::Inner;
    using Nodes = RankIndex::Nodes;

    struct Split {
        OrderKey separator;
        Node* right;
    };

    // Asks for every cache line of a node's keys at once before searching
    // them: a binary search waits for one miss after another, and on a board
    // too large for the cache those misses are the cost of the walk.
    template <class Array>
    static void prefetch(const Array& array, int count) {
        const char* bytes = reinterpret_cast<const char*>(&array[0]);
        const char* end = reinterpret_cast<const char*>(&array[0] + count);
        for (; bytes < end; bytes += 64) __builtin_prefetch(bytes);
    }

    static int lowerBound(const Leaf& leaf, const OrderKey& key) {
        prefetch(leaf.keys, leaf.count);
        int low = 0;
        int high = leaf.count;
        while (low < high) {
            const int middle = (low + high) / 2;
            if (above(leaf.keys[middle], key)) {
                low = middle + 1;
            } else {
                high = middle;
            }
        }
        return low;
    }

    // The child whose range holds `key`: the last i >= 1 whose separator
    // does not rank below the key, or 0.
    static int childIndex(const Inner& inner, const OrderKey& key) {
        prefetch(inner.separators, inner.count);
        int low = 1;
        int high = inner.count;
        while (low < high) {
            const int middle = (low + high) / 2;
            if (above(key, inner.separators[middle])) {
                high = middle;
            } else {
                low = middle + 1;
            }
        }
        return low - 1;
    }

    static std::size_t subtreeSize(const Node* node) {
        if (node->leaf) return static_cast<std::size_t>(node->count);
        const auto* inner = static_cast<const Inner*>(node);
        std::size_t total = 0;
        for (int i = 0; i < inner->count; ++i) total += inner->sizes[i];
        return total;
    }

    static std::optional<Split> splitLeaf(Leaf& leaf, Nodes& nodes) {
        auto* right = nodes.make<Leaf>();
        const int keep = (leaf.count + 1) / 2;
        right->append(leaf, keep, leaf.count);
        leaf.count = keep;
        right->next = leaf.next;
        leaf.next = right;
        return Split{right->keys[0], right};
    }

    static std::optional<Split> splitInner(Inner& inner, Nodes& nodes) {
        auto* right = nodes.make<Inner>();
        const int keep = (inner.count + 1) / 2;
        right->count = inner.count - keep;
        std::copy(inner.separators + keep, inner.separators + inner.count, right->separators);
        std::copy(inner.sizes + keep, inner.sizes + inner.count, right->sizes);
        std::copy(inner.children + keep, inner.children + inner.count, right->children);
        inner.count = keep;
        return Split{right->separators[0], right};
    }

    static std::optional<Split> insert(Node* node, const RankKey& key, bool& inserted, Nodes& nodes) {
        if (node->leaf) {
            auto& leaf = *static_cast<Leaf*>(node);
            const int at = lowerBound(leaf, orderOf(key));
            if (leaf.sameOrder(at, key)) return std::nullopt;
            leaf.shift(at, 1);
            leaf.put(at, key);
            inserted = true;
            if (leaf.count > kLeafCapacity) return splitLeaf(leaf, nodes);
            return std::nullopt;
        }
        auto& inner = *static_cast<Inner*>(node);
        const int i = childIndex(inner, orderOf(key));
        const auto split = insert(inner.children[i], key, inserted, nodes);
        if (inserted) ++inner.sizes[i];
        if (!split) return std::nullopt;
        const int at = i + 1;
        std::copy_backward(inner.separators + at, inner.separators + inner.count, inner.separators + inner.count + 1);
        std::copy_backward(inner.sizes + at, inner.sizes + inner.count, inner.sizes + inner.count + 1);
        std::copy_backward(inner.children + at, inner.children + inner.count, inner.children + inner.count + 1);
        inner.separators[at] = split->separator;
        inner.children[at] = split->right;
        inner.sizes[at] = subtreeSize(split->right);
        inner.sizes[i] -= inner.sizes[at];
        ++inner.count;
        if (inner.count > kInnerCapacity) return splitInner(inner, nodes);
        return std::nullopt;
    }

    static void removeChild(Inner& parent, int at) {
        std::copy(parent.separators + at + 1, parent.separators + parent.count, parent.separators + at);
        std::copy(parent.sizes + at + 1, parent.sizes + parent.count, parent.sizes + at);
        std::copy(parent.children + at + 1, parent.children + parent.count, parent.children + at);
        --parent.count;
    }

    // Child `i` of `parent` has fallen below its minimum: take a key or a
    // child from a sibling that can spare one, or else merge with a sibling.
    static void rebalance(Inner& parent, int i, Nodes& nodes) {
        const bool leaves = parent.children[i]->leaf;
        const int minimum = leaves ? kLeafMinimum : kInnerMinimum;
        if (i > 0 && parent.children[i - 1]->count > minimum) {
            leaves ? borrowLeafFromLeft(parent, i) : borrowInnerFromLeft(parent, i);
        } else if (i + 1 < parent.count && parent.children[i + 1]->count > minimum) {
            leaves ? borrowLeafFromRight(parent, i) : borrowInnerFromRight(parent, i);
        } else {
            const int left = i > 0 ? i - 1 : i;
            leaves ? mergeLeaves(parent, left, nodes) : mergeInners(parent, left, nodes);
        }
    }

    static void borrowLeafFromLeft(Inner& parent, int i) {
        auto& left = *static_cast<Leaf*>(parent.children[i - 1]);
        auto& child = *static_cast<Leaf*>(parent.children[i]);
        child.shift(0, 1);
        child.put(0, left.entry(left.count - 1));
        --left.count;
        parent.separators[i] = child.keys[0];
        --parent.sizes[i - 1];
        ++parent.sizes[i];
    }

    static void borrowLeafFromRight(Inner& parent, int i) {
        auto& child = *static_cast<Leaf*>(parent.children[i]);
        auto& right = *static_cast<Leaf*>(parent.children[i + 1]);
        child.append(right, 0, 1);
        right.shift(1, -1);
        parent.separators[i + 1] = right.keys[0];
        ++parent.sizes[i];
        --parent.sizes[i + 1];
    }

    static void mergeLeaves(Inner& parent, int left, Nodes& nodes) {
        auto& a = *static_cast<Leaf*>(parent.children[left]);
        auto* b = static_cast<Leaf*>(parent.children[left + 1]);
        a.append(*b, 0, b->count);
        a.next = b->next;
        parent.sizes[left] += parent.sizes[left + 1];
        removeChild(parent, left + 1);
        nodes.drop(b);
    }

    static void borrowInnerFromLeft(Inner& parent, int i) {
        auto& left = *static_cast<Inner*>(parent.children[i - 1]);
        auto& child = *static_cast<Inner*>(parent.children[i]);
        std::copy_backward(child.separators + 1, child.separators + child.count, child.separators + child.count + 1);
        std::copy_backward(child.sizes, child.sizes + child.count, child.sizes + child.count + 1);
        std::copy_backward(child.children, child.children + child.count, child.children + child.count + 1);
        // The child's old first child now has a left neighbour: the parent's
        // separator bounded it from above, and still does.
        child.separators[1] = parent.separators[i];
        child.children[0] = left.children[left.count - 1];
        child.sizes[0] = left.sizes[left.count - 1];
        ++child.count;
        parent.separators[i] = left.separators[left.count - 1];
        --left.count;
        parent.sizes[i - 1] -= child.sizes[0];
        parent.sizes[i] += child.sizes[0];
    }

    static void borrowInnerFromRight(Inner& parent, int i) {
        auto& child = *static_cast<Inner*>(parent.children[i]);
        auto& right = *static_cast<Inner*>(parent.children[i + 1]);
        const std::size_t moved = right.sizes[0];
        child.separators[child.count] = parent.separators[i + 1];
        child.children[child.count] = right.children[0];
        child.sizes[child.count] = moved;
        ++child.count;
        parent.separators[i + 1] = right.separators[1];
        std::copy(right.separators + 2, right.separators + right.count, right.separators + 1);
        std::copy(right.sizes + 1, right.sizes + right.count, right.sizes);
        std::copy(right.children + 1, right.children + right.count, right.children);
        --right.count;
        parent.sizes[i] += moved;
        parent.sizes[i + 1] -= moved;
    }

    static void mergeInners(Inner& parent, int left, Nodes& nodes) {
        auto& a = *static_cast<Inner*>(parent.children[left]);
        auto* b = static_cast<Inner*>(parent.children[left + 1]);
        a.separators[a.count] = parent.separators[left + 1];
        std::copy(b->separators + 1, b->separators + b->count, a.separators + a.count + 1);
        std::copy(b->sizes, b->sizes + b->count, a.sizes + a.count);
        std::copy(b->children, b->children + b->count, a.children + a.count);
        a.count += b->count;
        parent.sizes[left] += parent.sizes[left + 1];
        removeChild(parent, left + 1);
        nodes.drop(b);  // its children now belong to `a`
    }

    static bool erase(Node* node, const RankKey& key, Nodes& nodes) {
        if (node->leaf) {
            auto& leaf = *static_cast<Leaf*>(node);
            const int at = lowerBound(leaf, orderOf(key));
            if (!leaf.holds(at, key)) return false;
            leaf.shift(at + 1, -1);
            return true;
        }
        auto& inner = *static_cast<Inner*>(node);
        const int i = childIndex(inner, orderOf(key));
        if (!erase(inner.children[i], key, nodes)) return false;
        --inner.sizes[i];
        const Node* child = inner.children[i];
        if (child->count < (child->leaf ? kLeafMinimum : kInnerMinimum)) rebalance(inner, i, nodes);
        return true;
    }

    // Checks one subtree; appends its keys in leaf order to `keys`.
    static std::string check(const Node* node, bool isRoot, int depth, int& leafDepth, std::vector<RankKey>& keys) {
        const int minimum = node->leaf ? kLeafMinimum : kInnerMinimum;
        const int capacity = node->leaf ? kLeafCapacity : kInnerCapacity;
        if (node->count > capacity) return "node over capacity";
        if (!isRoot && node->count < minimum) return "node under its minimum";
        if (node->leaf) {
            if (leafDepth < 0) leafDepth = depth;
            if (leafDepth != depth) return "leaves at different depths";
            const auto& leaf = *static_cast<const Leaf*>(node);
            for (int i = 0; i < leaf.count; ++i) {
                if (!keys.empty() && !above(orderOf(keys.back()), leaf.keys[i])) return "keys out of order";
                keys.push_back(leaf.entry(i));
            }
            return {};
        }
        const auto& inner = *static_cast<const Inner*>(node);
        if (inner.count < 2 && isRoot) return "inner root with one child";
        for (int i = 0; i < inner.count; ++i) {
            const std::size_t before = keys.size();
            if (auto problem = check(inner.children[i], false, depth + 1, leafDepth, keys); !problem.empty()) return problem;
            if (keys.size() - before != inner.sizes[i]) return "child size miscounted";
            if (i > 0 && keys.size() > before && above(orderOf(keys[before]), inner.separators[i])) {
                return "key of a child above its separator";
            }
            if (i + 1 < inner.count && keys.size() > before && !above(orderOf(keys.back()), inner.separators[i + 1])) {
                return "key of a child not above the next separator";
            }
        }
        return {};
    }
};

}  // namespace detail

using detail::RankTree;

RankIndex::RankIndex() : nodes_(std::make_unique<Nodes>()), root_(nodes_->make<Leaf>()) {}

RankIndex::~RankIndex() = default;

RankIndex::RankIndex(RankIndex&& other) noexcept : RankIndex() { *this = std::move(other); }

RankIndex& RankIndex::operator=(RankIndex&& other) noexcept {
    std::swap(nodes_, other.nodes_);
    std::swap(root_, other.root_);
    std::swap(size_, other.size_);
    return *this;
}

bool RankIndex::insert(const RankKey& key) {
    bool inserted = false;
    const auto split = RankTree::insert(root_, key, inserted, *nodes_);
    if (split) {
        auto* root = nodes_->make<Inner>();
        root->count = 2;
        root->children[0] = root_;
        root->children[1] = split->right;
        root->separators[1] = split->separator;
        root->sizes[1] = RankTree::subtreeSize(split->right);
        root->sizes[0] = size_ + 1 - root->sizes[1];
        root_ = root;
    }
    if (inserted) ++size_;
    return inserted;
}

bool RankIndex::erase(const RankKey& key) {
    if (!RankTree::erase(root_, key, *nodes_)) return false;
    --size_;
    if (!root_->leaf && root_->count == 1) {
        auto* old = static_cast<Inner*>(root_);
        root_ = old->children[0];
        nodes_->drop(old);
    }
    return true;
}

std::optional<std::size_t> RankIndex::position(const RankKey& key) const {
    std::size_t before = 0;
    const Node* node = root_;
    while (!node->leaf) {
        const auto& inner = *static_cast<const Inner*>(node);
        RankTree::prefetch(inner.sizes, inner.count);
        const int i = RankTree::childIndex(inner, orderOf(key));
        for (int k = 0; k < i; ++k) before += inner.sizes[k];
        node = inner.children[i];
    }
    const auto& leaf = *static_cast<const Leaf*>(node);
    const int at = RankTree::lowerBound(leaf, orderOf(key));
    if (!leaf.holds(at, key)) return std::nullopt;
    return before + static_cast<std::size_t>(at);
}

void RankIndex::window(std::size_t start, std::size_t count, std::vector<RankKey>& out) const {
    if (start >= size_ || count == 0) return;
    std::size_t rest = start;
    const Node* node = root_;
    while (!node->leaf) {
        const auto& inner = *static_cast<const Inner*>(node);
        int i = 0;
        while (rest >= inner.sizes[i]) rest -= inner.sizes[i++];
        node = inner.children[i];
    }
    const auto* leaf = static_cast<const Leaf*>(node);
    auto at = static_cast<int>(rest);
    while (leaf != nullptr && count > 0) {
        for (; at < leaf->count && count > 0; ++at, --count) out.push_back(leaf->entry(at));
        leaf = leaf->next;
        at = 0;
    }
}

void RankIndex::prepareInsert() {
    // A leaf split, a split at every level above it and a new root.
    int depth = 1;
    for (const Node* node = root_; !node->leaf; node = static_cast<const Inner*>(node)->children[0]) ++depth;
    nodes_->prepare(static_cast<std::size_t>(depth) + 1);
}

void RankIndex::assignSorted(const std::vector<RankKey>& keys) {
    nodes_ = std::make_unique<Nodes>();
    root_ = nullptr;
    size_ = keys.size();

    // One level at a time, each node as full as an even share allows, so that
    // every node but a lone root keeps at least its minimum.
    struct Built {
        Node* node;
        OrderKey first;
        std::size_t size;
    };
    const auto shares = [](std::size_t items, std::size_t capacity) {
        const std::size_t nodes = std::max<std::size_t>(1, (items + capacity - 1) / capacity);
        return std::pair{nodes, items};
    };

    std::vector<Built> level;
    {
        const auto [nodes, items] = shares(keys.size(), kLeafCapacity);
        std::size_t from = 0;
        Leaf* previous = nullptr;
        for (std::size_t n = 0; n < nodes; ++n) {
            const std::size_t take = items / nodes + (n < items % nodes ? 1 : 0);
            auto* leaf = nodes_->make<Leaf>();
            leaf->count = static_cast<int>(take);
            for (std::size_t k = 0; k < take; ++k) leaf->put(static_cast<int>(k), keys[from + k]);
            if (previous != nullptr) previous->next = leaf;
            previous = leaf;
            level.push_back({leaf, take > 0 ? leaf->keys[0] : OrderKey{}, take});
            from += take;
        }
    }
    while (level.size() > 1) {
        const auto [nodes, items] = shares(level.size(), kInnerCapacity);
        std::vector<Built> parents;
        std::size_t from = 0;
        for (std::size_t n = 0; n < nodes; ++n) {
            const std::size_t take = items / nodes + (n < items % nodes ? 1 : 0);
            auto* inner = nodes_->make<Inner>();
            inner->count = static_cast<int>(take);
            std::size_t total = 0;
            for (std::size_t k = 0; k < take; ++k) {
                const Built& child = level[from + k];
                inner->children[k] = child.node;
                inner->sizes[k] = child.size;
                inner->separators[k] = child.first;
                total += child.size;
            }
            parents.push_back({inner, level[from].first, total});
            from += take;
        }
        level = std::move(parents);
    }
    root_ = level.front().node;
}

std::string RankIndex::checkStructure() const {
    std::vector<RankKey> keys;
    int leafDepth = -1;
    if (auto problem = RankTree::check(root_, true, 0, leafDepth, keys); !problem.empty()) return problem;
    if (keys.size() != size_) return "size miscounted";
    // The leaf chain must visit the same keys in the same order.
    const Node* node = root_;
    while (!node->leaf) node = static_cast<const Inner*>(node)->children[0];
    std::size_t seen = 0;
    for (const auto* leaf = static_cast<const Leaf*>(node); leaf != nullptr; leaf = leaf->next) {
        for (int i = 0; i < leaf->count; ++i, ++seen) {
            if (seen >= keys.size() || !(keys[seen] == leaf->entry(i))) return "leaf chain out of step with the tree";
        }
    }
    if (seen != keys.size()) return "leaf chain misses keys";
    return {};
}

}  // namespace scopa::services
