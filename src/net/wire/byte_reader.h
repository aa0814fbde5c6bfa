#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace net::wire {

// Reads big-endian fields from one frame's payload without trusting a byte of
// it. The first fault sticks: later reads return zeros and the reason of the
// first one is kept, so a decoder reads straight through and checks once.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::uint8_t u8();
    std::uint16_t u16();
    std::uint32_t u32();
    std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    // Only 0 and 1 are booleans.
    bool boolean(std::string_view what);
    // Finite numbers only: a peer must not hand the other side's physics a NaN.
    float f32(std::string_view what);
    std::string string(std::size_t maxBytes, std::string_view what);
    // A list's element count, checked against both the limit and the bytes
    // left, each element taking at least `minElementBytes`.
    std::size_t count(std::size_t max, std::size_t minElementBytes, std::string_view what);
    // 0 or 1, the tag in front of an optional field.
    bool present(std::string_view what) { return boolean(what); }
    // A byte that must name one of `valueCount` enumerators.
    std::uint8_t enumerator(std::uint8_t valueCount, std::string_view what);

    void fail(std::string reason);
    // The payload must be used up exactly: trailing bytes are a fault too.
    bool finish();
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

private:
    bool take(std::size_t n);

    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
    std::string error_;
};

}  // namespace net::wire
