#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace scopa::services {

// An array indexed by a dense number (a player's), grown a chunk at a time.
// Growing never moves what is already there: making room for one more
// player costs one chunk of 16 384 slots, at ten million players as at ten,
// never a copy of the whole array. The chunk itself can be made ahead
// (prepare), outside the lock that holds the readers out, so that growing
// under it costs a pointer. Slots start value-initialised. Not thread-safe:
// its owner locks; prepare() only touches what readers never read.
template <class T>
class ChunkedArray {
public:
    static constexpr std::size_t kChunkBits = 14;
    static constexpr std::size_t kChunk = std::size_t{1} << kChunkBits;

    // The slots there are room for; every index below it may be read.
    std::size_t capacity() const { return chunks_.size() * kChunk; }

    const T* find(std::size_t index) const { return index < capacity() ? &at(index) : nullptr; }
    const T& at(std::size_t index) const { return chunks_[index >> kChunkBits][index & (kChunk - 1)]; }
    T& at(std::size_t index) { return chunks_[index >> kChunkBits][index & (kChunk - 1)]; }

    // The slot, made first (with the chunks before it) when it is new.
    T& grow(std::size_t index) {
        while (index >= capacity()) chunks_.push_back(spare_ ? std::move(spare_) : std::make_unique<T[]>(kChunk));
        return at(index);
    }
    // Makes the chunk that grow(index) would add next, so that grow takes
    // no time for it (the list of chunks, a few hundred pointers, may still
    // grow under the lock: readers read it).
    void prepare(std::size_t index) {
        if (index >= capacity() && !spare_) spare_ = std::make_unique<T[]>(kChunk);
    }
    // Room for `count` slots' chunk pointers, so that a load of that many
    // never reallocates the list of chunks.
    void reserve(std::size_t count) { chunks_.reserve((count + kChunk - 1) / kChunk); }

private:
    std::vector<std::unique_ptr<T[]>> chunks_;
    std::unique_ptr<T[]> spare_;  // made by prepare(), taken by grow()
};

}  // namespace scopa::services
