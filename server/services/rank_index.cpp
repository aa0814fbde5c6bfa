#include "rank_index.h"

#include <algorithm>
#include <utility>

namespace scopa::services {
namespace {

// 64 keys of 24 bytes make a leaf of about 1.5 KiB: a few cache lines are
// read by the binary search of each node, and a board of ten million
// entries is four levels deep.
constexpr int kLeafCapacity = 64;
constexpr int kInnerCapacity = 64;
constexpr int kLeafMinimum = kLeafCapacity / 2;
constexpr int kInnerMinimum = kInnerCapacity / 2;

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
    RankKey keys[kLeafCapacity + 1];
    Leaf* next = nullptr;
};

// separators[i], for i >= 1, is the first key of child i as it was when the
// child was made: every key of child i - 1 ranks above it, and no key of
// child i does. separators[0] is unused. sizes[i] counts the keys below
// child i.
struct RankIndex::Inner : Node {
    Inner() : Node(false) {}
    RankKey separators[kInnerCapacity + 1];
    std::size_t sizes[kInnerCapacity + 1];
    Node* children[kInnerCapacity + 1];
};

namespace detail {

// Everything that walks or reshapes the tree. A struct of static functions
// so that it may name the private node types.
struct RankTree {
    using Node = RankIndex::Node;
    using Leaf = RankIndex::Leaf;
    using Inner = RankIndex::Inner;

    struct Split {
        RankKey separator;
        Node* right;
    };

    static int lowerBound(const Leaf& leaf, const RankKey& key) {
        int low = 0;
        int high = leaf.count;
        while (low < high) {
            const int middle = (low + high) / 2;
            if (ranksAbove(leaf.keys[middle], key)) {
                low = middle + 1;
            } else {
                high = middle;
            }
        }
        return low;
    }

    // The child whose range holds `key`: the last i >= 1 whose separator
    // does not rank below the key, or 0.
    static int childIndex(const Inner& inner, const RankKey& key) {
        int low = 1;
        int high = inner.count;
        while (low < high) {
            const int middle = (low + high) / 2;
            if (ranksAbove(key, inner.separators[middle])) {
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

    static void destroy(Node* node) {
        if (node->leaf) {
            delete static_cast<Leaf*>(node);
            return;
        }
        auto* inner = static_cast<Inner*>(node);
        for (int i = 0; i < inner->count; ++i) destroy(inner->children[i]);
        delete inner;
    }

    static std::optional<Split> splitLeaf(Leaf& leaf) {
        auto* right = new Leaf;
        const int keep = (leaf.count + 1) / 2;
        right->count = leaf.count - keep;
        std::copy(leaf.keys + keep, leaf.keys + leaf.count, right->keys);
        leaf.count = keep;
        right->next = leaf.next;
        leaf.next = right;
        return Split{right->keys[0], right};
    }

    static std::optional<Split> splitInner(Inner& inner) {
        auto* right = new Inner;
        const int keep = (inner.count + 1) / 2;
        right->count = inner.count - keep;
        std::copy(inner.separators + keep, inner.separators + inner.count, right->separators);
        std::copy(inner.sizes + keep, inner.sizes + inner.count, right->sizes);
        std::copy(inner.children + keep, inner.children + inner.count, right->children);
        inner.count = keep;
        return Split{right->separators[0], right};
    }

    static std::optional<Split> insert(Node* node, const RankKey& key, bool& inserted) {
        if (node->leaf) {
            auto& leaf = *static_cast<Leaf*>(node);
            const int at = lowerBound(leaf, key);
            if (at < leaf.count && leaf.keys[at] == key) return std::nullopt;
            std::copy_backward(leaf.keys + at, leaf.keys + leaf.count, leaf.keys + leaf.count + 1);
            leaf.keys[at] = key;
            ++leaf.count;
            inserted = true;
            if (leaf.count > kLeafCapacity) return splitLeaf(leaf);
            return std::nullopt;
        }
        auto& inner = *static_cast<Inner*>(node);
        const int i = childIndex(inner, key);
        const auto split = insert(inner.children[i], key, inserted);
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
        if (inner.count > kInnerCapacity) return splitInner(inner);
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
    static void rebalance(Inner& parent, int i) {
        const bool leaves = parent.children[i]->leaf;
        const int minimum = leaves ? kLeafMinimum : kInnerMinimum;
        if (i > 0 && parent.children[i - 1]->count > minimum) {
            leaves ? borrowLeafFromLeft(parent, i) : borrowInnerFromLeft(parent, i);
        } else if (i + 1 < parent.count && parent.children[i + 1]->count > minimum) {
            leaves ? borrowLeafFromRight(parent, i) : borrowInnerFromRight(parent, i);
        } else {
            const int left = i > 0 ? i - 1 : i;
            leaves ? mergeLeaves(parent, left) : mergeInners(parent, left);
        }
    }

    static void borrowLeafFromLeft(Inner& parent, int i) {
        auto& left = *static_cast<Leaf*>(parent.children[i - 1]);
        auto& child = *static_cast<Leaf*>(parent.children[i]);
        std::copy_backward(child.keys, child.keys + child.count, child.keys + child.count + 1);
        child.keys[0] = left.keys[left.count - 1];
        ++child.count;
        --left.count;
        parent.separators[i] = child.keys[0];
        --parent.sizes[i - 1];
        ++parent.sizes[i];
    }

    static void borrowLeafFromRight(Inner& parent, int i) {
        auto& child = *static_cast<Leaf*>(parent.children[i]);
        auto& right = *static_cast<Leaf*>(parent.children[i + 1]);
        child.keys[child.count++] = right.keys[0];
        std::copy(right.keys + 1, right.keys + right.count, right.keys);
        --right.count;
        parent.separators[i + 1] = right.keys[0];
        ++parent.sizes[i];
        --parent.sizes[i + 1];
    }

    static void mergeLeaves(Inner& parent, int left) {
        auto& a = *static_cast<Leaf*>(parent.children[left]);
        auto* b = static_cast<Leaf*>(parent.children[left + 1]);
        std::copy(b->keys, b->keys + b->count, a.keys + a.count);
        a.count += b->count;
        a.next = b->next;
        parent.sizes[left] += parent.sizes[left + 1];
        removeChild(parent, left + 1);
        delete b;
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

    static void mergeInners(Inner& parent, int left) {
        auto& a = *static_cast<Inner*>(parent.children[left]);
        auto* b = static_cast<Inner*>(parent.children[left + 1]);
        a.separators[a.count] = parent.separators[left + 1];
        std::copy(b->separators + 1, b->separators + b->count, a.separators + a.count + 1);
        std::copy(b->sizes, b->sizes + b->count, a.sizes + a.count);
        std::copy(b->children, b->children + b->count, a.children + a.count);
        a.count += b->count;
        parent.sizes[left] += parent.sizes[left + 1];
        removeChild(parent, left + 1);
        delete b;  // its children now belong to `a`
    }

    static bool erase(Node* node, const RankKey& key) {
        if (node->leaf) {
            auto& leaf = *static_cast<Leaf*>(node);
            const int at = lowerBound(leaf, key);
            if (at >= leaf.count || !(leaf.keys[at] == key)) return false;
            std::copy(leaf.keys + at + 1, leaf.keys + leaf.count, leaf.keys + at);
            --leaf.count;
            return true;
        }
        auto& inner = *static_cast<Inner*>(node);
        const int i = childIndex(inner, key);
        if (!erase(inner.children[i], key)) return false;
        --inner.sizes[i];
        const Node* child = inner.children[i];
        if (child->count < (child->leaf ? kLeafMinimum : kInnerMinimum)) rebalance(inner, i);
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
                if (!keys.empty() && !ranksAbove(keys.back(), leaf.keys[i])) return "keys out of order";
                keys.push_back(leaf.keys[i]);
            }
            return {};
        }
        const auto& inner = *static_cast<const Inner*>(node);
        if (inner.count < 2 && isRoot) return "inner root with one child";
        for (int i = 0; i < inner.count; ++i) {
            const std::size_t before = keys.size();
            if (auto problem = check(inner.children[i], false, depth + 1, leafDepth, keys); !problem.empty()) return problem;
            if (keys.size() - before != inner.sizes[i]) return "child size miscounted";
            if (i > 0 && keys.size() > before && ranksAbove(keys[before], inner.separators[i])) {
                return "key of a child above its separator";
            }
            if (i + 1 < inner.count && keys.size() > before && !ranksAbove(keys.back(), inner.separators[i + 1])) {
                return "key of a child not above the next separator";
            }
        }
        return {};
    }
};

}  // namespace detail

using detail::RankTree;

RankIndex::RankIndex() : root_(new Leaf) {}

RankIndex::~RankIndex() { RankTree::destroy(root_); }

RankIndex::RankIndex(RankIndex&& other) noexcept : root_(std::exchange(other.root_, new Leaf)), size_(std::exchange(other.size_, 0)) {}

RankIndex& RankIndex::operator=(RankIndex&& other) noexcept {
    if (this != &other) {
        std::swap(root_, other.root_);
        std::swap(size_, other.size_);
    }
    return *this;
}

bool RankIndex::insert(const RankKey& key) {
    bool inserted = false;
    const auto split = RankTree::insert(root_, key, inserted);
    if (split) {
        auto* root = new Inner;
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
    if (!RankTree::erase(root_, key)) return false;
    --size_;
    if (!root_->leaf && root_->count == 1) {
        auto* old = static_cast<Inner*>(root_);
        root_ = old->children[0];
        delete old;
    }
    return true;
}

std::optional<std::size_t> RankIndex::position(const RankKey& key) const {
    std::size_t above = 0;
    const Node* node = root_;
    while (!node->leaf) {
        const auto& inner = *static_cast<const Inner*>(node);
        const int i = RankTree::childIndex(inner, key);
        for (int k = 0; k < i; ++k) above += inner.sizes[k];
        node = inner.children[i];
    }
    const auto& leaf = *static_cast<const Leaf*>(node);
    const int at = RankTree::lowerBound(leaf, key);
    if (at >= leaf.count || !(leaf.keys[at] == key)) return std::nullopt;
    return above + static_cast<std::size_t>(at);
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
        for (; at < leaf->count && count > 0; ++at, --count) out.push_back(leaf->keys[at]);
        leaf = leaf->next;
        at = 0;
    }
}

void RankIndex::assignSorted(const std::vector<RankKey>& keys) {
    RankTree::destroy(root_);
    root_ = nullptr;
    size_ = keys.size();

    // One level at a time, each node as full as an even share allows, so that
    // every node but a lone root keeps at least its minimum.
    struct Built {
        Node* node;
        RankKey first;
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
            auto* leaf = new Leaf;
            leaf->count = static_cast<int>(take);
            std::copy(keys.begin() + static_cast<std::ptrdiff_t>(from), keys.begin() + static_cast<std::ptrdiff_t>(from + take),
                      leaf->keys);
            if (previous != nullptr) previous->next = leaf;
            previous = leaf;
            level.push_back({leaf, take > 0 ? leaf->keys[0] : RankKey{}, take});
            from += take;
        }
    }
    while (level.size() > 1) {
        const auto [nodes, items] = shares(level.size(), kInnerCapacity);
        std::vector<Built> parents;
        std::size_t from = 0;
        for (std::size_t n = 0; n < nodes; ++n) {
            const std::size_t take = items / nodes + (n < items % nodes ? 1 : 0);
            auto* inner = new Inner;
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
            if (seen >= keys.size() || !(keys[seen] == leaf->keys[i])) return "leaf chain out of step with the tree";
        }
    }
    if (seen != keys.size()) return "leaf chain misses keys";
    return {};
}

}  // namespace scopa::services
