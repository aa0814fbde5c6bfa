/*
 * Decodes big-endian fields from the front of a byte span, moving at_ past each one. u8(), u16()
 * and u32() ask the private take() for their bytes first, and the other readers build on them, so
 * an integer that does not fit moves nothing and reads as zero. Checks beyond size report through
 * fail(), which keeps the first reason.
 */
#include "net/wire/byte_reader.h"

#include <bit>
#include <cmath>

namespace net::wire {

void ByteReader::fail(std::string reason) {
    if (error_.empty()) error_ = std::move(reason);
}

bool ByteReader::take(std::size_t n) {
    if (failed()) return false;
    // at_ never passes the end, so the subtraction cannot wrap, whatever n is.
    if (bytes_.size() - at_ < n) {
        fail("frame ends early");
        return false;
    }
    return true;
}

std::uint8_t ByteReader::u8() {
    if (!take(1)) return 0;
    return bytes_[at_++];
}

std::uint16_t ByteReader::u16() {
    if (!take(2)) return 0;
    const auto value = static_cast<std::uint16_t>(bytes_[at_] << 8 | bytes_[at_ + 1]);
    at_ += 2;
    return value;
}

std::uint32_t ByteReader::u32() {
    if (!take(4)) return 0;
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = value << 8 | bytes_[at_ + i];
    at_ += 4;
    return value;
}

bool ByteReader::boolean(std::string_view what) {
    const std::uint8_t value = u8();
    if (value > 1) fail(std::string(what) + ": " + std::to_string(value) + " is not a boolean");
    return value == 1;
}

float ByteReader::f32(std::string_view what) {
    const float value = std::bit_cast<float>(u32());
    if (!std::isfinite(value)) {
        fail(std::string(what) + ": not a finite number");
        return 0.0f;
    }
    return value;
}

std::size_t ByteReader::count(std::size_t max, std::size_t minElementBytes, std::string_view what) {
    const std::size_t n = u16();
    if (n > max) {
        fail(std::string(what) + ": " + std::to_string(n) + " is more than the limit of " + std::to_string(max));
        return 0;
    }
    // Checked before anything is reserved for the elements.
    if (!failed() && n * minElementBytes > bytes_.size() - at_) {
        // A count of 100 at 8 bytes each needs 800 bytes; with 300 left it ends here.
        fail(std::string(what) + ": " + std::to_string(n) + " claimed, more than the frame holds");
        return 0;
    }
    return failed() ? 0 : n;
}

std::string ByteReader::string(std::size_t maxBytes, std::string_view what) {
    // The bytes are taken as they are, with no terminator and no check of their encoding.
    const std::size_t n = count(maxBytes, 1, what);
    if (failed()) return {};
    std::string text(reinterpret_cast<const char*>(bytes_.data() + at_), n);
    at_ += n;
    return text;
}

std::uint8_t ByteReader::enumerator(std::uint8_t valueCount, std::string_view what) {
    const std::uint8_t value = u8();
    if (value >= valueCount) {
        fail(std::string(what) + ": unknown value " + std::to_string(value));
        return 0;
    }
    return value;
}

bool ByteReader::finish() {
    // Leftover bytes are reported only when nothing failed before, as an early failure leaves some
    // behind anyway.
    if (!failed() && at_ != bytes_.size()) fail(std::to_string(bytes_.size() - at_) + " bytes left over");
    return !failed();
}

}  // namespace net::wire
