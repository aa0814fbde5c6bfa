#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace scopa::services {

// Player numbers by a 64-bit id, in open addressing with linear probing,
// spread over 1 024 small tables chosen by the id's hash. A table that
// fills up is rehashed alone, so one insert never moves more than a
// thousandth of the entries: at ten million players that is about ten
// thousand, tens of microseconds under the writer lock, where one table
// for all would rehash ten million at once. Flat slots, no node per entry:
// a fraction of the memory and of the time to build of a node-based map.
// Not thread-safe: its owner locks.
class IdTable {
public:
    std::optional<std::uint32_t> find(std::uint64_t id) const;
    // Adds the id, or gives it the new value when it is there.
    void put(std::uint64_t id, std::uint32_t value);
    // Makes ahead the grown part that put(id) would rehash into, so that
    // put(id) under the readers' lock only swaps it in. Reads the table and
    // writes only what readers never read: call it beside readers, from the
    // one writer, with no other change between it and put(id).
    void prepare(std::uint64_t id);
    // Replaces everything with these ids and their values, for the
    // start-up load: the ids are grouped by part first and each part is
    // filled in one go while it sits in the cache, where putting ten
    // million ids one by one would miss the cache at nearly every one.
    void assign(const std::vector<std::pair<std::uint64_t, std::uint32_t>>& entries);
    std::size_t size() const { return size_; }

private:
    static constexpr int kPartBits = 10;
    // The ids and their values in two arrays of the same slots (12 bytes a
    // slot, not 16): a probe reads only ids. An id of 0 marks an empty
    // slot; the id 0 itself is kept apart.
    struct Part {
        std::unique_ptr<std::uint64_t[]> ids;
        std::unique_ptr<std::uint32_t[]> values;
        std::size_t mask = 0;  // the slot count less one (a power of two); 0 while there are none
        std::size_t count = 0;
    };

    static std::uint64_t hashOf(std::uint64_t id);
    static std::size_t partIndex(std::uint64_t hash) { return hash >> (64 - kPartBits); }
    Part& partOf(std::uint64_t hash) { return parts_[partIndex(hash)]; }
    const Part& partOf(std::uint64_t hash) const { return parts_[partIndex(hash)]; }
    // Puts an id that is not yet there into a part with room for it.
    static void place(Part& part, std::uint64_t id, std::uint64_t hash, std::uint32_t value);
    // The slot that holds `id`, or the empty one where it would go.
    static std::size_t slotOf(const Part& part, std::uint64_t id, std::uint64_t hash);
    static Part rehashed(const Part& part, std::size_t slots);
    static void rehash(Part& part, std::size_t slots) { part = rehashed(part, slots); }
    // The size a part must grow to before one more id, or 0 when it need not.
    static std::size_t growthFor(const Part& part);

    std::array<Part, std::size_t{1} << kPartBits> parts_;
    // A part rehashed by prepare(), and which part it replaces.
    Part grown_;
    std::size_t grownIndex_ = 0;
    std::optional<std::uint32_t> zero_;
    std::size_t size_ = 0;
};

}  // namespace scopa::services
