#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace scopa::services {

// The bytes `first` to `last` (both included) of a representation.
struct ByteRange {
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    std::uint64_t length() const { return last - first + 1; }
};

// What a Range header asks of a representation of `size` bytes.
struct RangeAsked {
    enum class Kind {
        Whole,          // no Range, or one this server ignores (several ranges, a unit other than bytes, bad syntax)
        Part,           // one satisfiable range, clipped to the size
        Unsatisfiable,  // answered 416
    };
    Kind kind = Kind::Whole;
    ByteRange range;
};

// One range of "bytes=FIRST-LAST", "bytes=FIRST-" or "bytes=-SUFFIX"; a
// server may always answer with the whole representation instead, and this
// one does for anything else.
RangeAsked parseRange(std::string_view header, std::uint64_t size);

}  // namespace scopa::services
