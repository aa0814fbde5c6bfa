#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace net::wire {

// Something this side was asked to send breaks a wire limit. Nothing of the
// frame has been written when it is thrown.
class EncodeError : public std::length_error {
public:
    using std::length_error::length_error;
};

// Appends big-endian fields to a buffer. Sizes are checked against the limit
// the caller names, so the writer can never produce what a reader refuses.
class ByteWriter {
public:
    explicit ByteWriter(std::vector<std::uint8_t>& out) : out_(out) {}

    void u8(std::uint8_t value) { out_.push_back(value); }
    void u16(std::uint16_t value);
    void u32(std::uint32_t value);
    void i16(std::int16_t value) { u16(static_cast<std::uint16_t>(value)); }
    void i32(std::int32_t value) { u32(static_cast<std::uint32_t>(value)); }
    void boolean(bool value) { u8(value ? 1 : 0); }
    void f32(float value);
    void string(std::string_view text, std::size_t maxBytes, std::string_view what);
    // A list's element count, written before its elements.
    void count(std::size_t n, std::size_t max, std::string_view what);

    std::size_t size() const { return out_.size(); }
    void patchU32(std::size_t at, std::uint32_t value);

private:
    std::vector<std::uint8_t>& out_;
};

}  // namespace net::wire
