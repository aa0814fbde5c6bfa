/*
 * Appends fields to the caller's vector, highest byte first, after whatever it already holds.
 * Wider fields go through u16() and u32(); count() checks a size before narrowing it, and string()
 * relies on that check before adding its bytes.
 */
#include "net/wire/byte_writer.h"

#include <bit>
#include <string>

namespace net::wire {

void ByteWriter::u16(std::uint16_t value) {
    out_.push_back(static_cast<std::uint8_t>(value >> 8));
    out_.push_back(static_cast<std::uint8_t>(value));
}

void ByteWriter::u32(std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out_.push_back(static_cast<std::uint8_t>(value >> shift));
}

void ByteWriter::f32(float value) { u32(std::bit_cast<std::uint32_t>(value)); }

void ByteWriter::count(std::size_t n, std::size_t max, std::string_view what) {
    if (n > max) {
        throw EncodeError(std::string(what) + " holds " + std::to_string(n) + ", more than the " +
                          std::to_string(max) + " a frame may carry");
    }
    // The cast keeps the number whole only while max fits in 16 bits.
    u16(static_cast<std::uint16_t>(n));
}

void ByteWriter::string(std::string_view text, std::size_t maxBytes, std::string_view what) {
    count(text.size(), maxBytes, what);
    out_.insert(out_.end(), text.begin(), text.end());
}

// Overwrites four bytes already written; at + 3 must lie inside the buffer.
void ByteWriter::patchU32(std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out_[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

}  // namespace net::wire
