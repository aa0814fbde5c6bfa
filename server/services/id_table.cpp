/*
 * Maps 64-bit ids to 32-bit values in hash parts that grow one at a time. A lookup hashes the id,
 * takes the part from the top bits and probes from the slot in the low bits until it meets the id
 * or an empty slot. put() grows the part first when one more id would overfill it, using the part
 * prepare() left in grown_ if that still fits. Id 0 marks empty slots, so its value lives in zero_
 * and never enters a part.
 */
#include "id_table.h"

#include "engine/random.h"

namespace scopa::services {
namespace {

constexpr std::size_t kFirstSlots = 8;

// A part holds at most three quarters of its slots, so that probes stay short.
bool tooFull(std::size_t count, std::size_t slots) { return count * 4 > slots * 3; }

// The smallest power of two that holds count within the load limit: 6 ids fit in 8 slots (24 > 24
// fails), 7 need 16.
std::size_t slotsFor(std::size_t count) {
    std::size_t slots = kFirstSlots;
    while (tooFull(count, slots)) slots *= 2;
    return slots;
}

}  // namespace

// The ids are random already, but nothing here relies on it: the mix
// spreads any set of ids over the parts and their slots.
std::uint64_t IdTable::hashOf(std::uint64_t id) { return engine::splitmix64(id); }

std::size_t IdTable::slotOf(const Part& part, std::uint64_t id, std::uint64_t hash) {
    // The mask wraps the probe only because slot counts are powers of two. The loop ends because
    // the load limit keeps an empty slot in every part; the part must already have its arrays.
    std::size_t slot = hash & part.mask;
    while (part.ids[slot] != 0 && part.ids[slot] != id) slot = (slot + 1) & part.mask;
    return slot;
}

void IdTable::place(Part& part, std::uint64_t id, std::uint64_t hash, std::uint32_t value) {
    const std::size_t slot = slotOf(part, id, hash);
    part.ids[slot] = id;
    part.values[slot] = value;
    ++part.count;
}

IdTable::Part IdTable::rehashed(const Part& part, std::size_t slots) {
    Part grown;
    grown.ids = std::make_unique<std::uint64_t[]>(slots);
    grown.values = std::make_unique<std::uint32_t[]>(slots);
    grown.mask = slots - 1;
    // A part without arrays has mask 0, so the loop tests ids too, or it would read slot 0 of
    // nothing.
    for (std::size_t i = 0; part.ids && i <= part.mask; ++i) {
        if (part.ids[i] != 0) place(grown, part.ids[i], hashOf(part.ids[i]), part.values[i]);
    }
    return grown;
}

std::size_t IdTable::growthFor(const Part& part) {
    if (!part.ids) return kFirstSlots;
    // With 8 slots the seventh id gives 7 * 4 > 24, so the part doubles to 16.
    return tooFull(part.count + 1, part.mask + 1) ? (part.mask + 1) * 2 : 0;
}

void IdTable::prepare(std::uint64_t id) {
    if (id == 0) return;
    const std::uint64_t hash = hashOf(id);
    const Part& part = partOf(hash);
    const std::size_t slots = growthFor(part);
    if (slots == 0 || (part.ids && part.ids[slotOf(part, id, hash)] == id)) return;
    grown_ = rehashed(part, slots);
    grownIndex_ = partIndex(hash);
}

std::optional<std::uint32_t> IdTable::find(std::uint64_t id) const {
    if (id == 0) return zero_;
    const std::uint64_t hash = hashOf(id);
    const Part& part = partOf(hash);
    if (!part.ids) return std::nullopt;
    const std::size_t slot = slotOf(part, id, hash);
    if (part.ids[slot] == 0) return std::nullopt;
    return part.values[slot];
}

void IdTable::put(std::uint64_t id, std::uint32_t value) {
    if (id == 0) {
        if (!zero_) ++size_;
        zero_ = value;
        return;
    }
    const std::uint64_t hash = hashOf(id);
    Part& part = partOf(hash);
    if (const std::size_t slots = growthFor(part)) {
        // Made ahead by prepare(), unless the table changed since.
        const bool ready = grown_.ids && grownIndex_ == partIndex(hash) && grown_.count == part.count && grown_.mask + 1 == slots;
        // A prepared part whose index, count or size no longer matches would lose entries, so it
        // is dropped and the part is rehashed here.
        part = ready ? std::move(grown_) : rehashed(part, slots);
        grown_ = Part();
    }
    // Looked up after any growth, since a new mask moves the slots.
    const std::size_t slot = slotOf(part, id, hash);
    if (part.ids[slot] == 0) {
        place(part, id, hash, value);
        ++size_;
    } else {
        part.values[slot] = value;
    }
}

void IdTable::assign(const std::vector<std::pair<std::uint64_t, std::uint32_t>>& entries) {
    *this = IdTable();
    // A counting sort by part: how many each gets, then each entry to its place.
    std::vector<std::size_t> starts(parts_.size() + 1, 0);
    for (const auto& entry : entries) {
        if (entry.first != 0) ++starts[partIndex(hashOf(entry.first)) + 1];
    }
    // Running sums turn counts into bounds: counts 2, 0, 3 become starts 0, 2, 2, 5, and part i
    // owns starts[i] up to starts[i + 1].
    for (std::size_t i = 0; i < parts_.size(); ++i) starts[i + 1] += starts[i];
    std::vector<std::pair<std::uint64_t, std::uint32_t>> grouped(starts.back());
    std::vector<std::size_t> next(starts.begin(), starts.end() - 1);
    for (const auto& entry : entries) {
        if (entry.first == 0) {
            put(0, entry.second);
        } else {
            grouped[next[partIndex(hashOf(entry.first))]++] = entry;
        }
    }
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        Part& part = parts_[i];
        rehash(part, slotsFor(starts[i + 1] - starts[i]));
        for (std::size_t k = starts[i]; k < starts[i + 1]; ++k) {
            const auto& [id, value] = grouped[k];
            const std::uint64_t hash = hashOf(id);
            // An id listed twice keeps its first value and counts once in size_.
            if (part.ids[slotOf(part, id, hash)] == 0) {
                place(part, id, hash, value);
                ++size_;
            }
        }
    }
}

}  // namespace scopa::services
