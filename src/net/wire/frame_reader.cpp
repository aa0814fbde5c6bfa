/*
 * Splits a stream into length-prefixed frames, whatever the sizes of the reads that bring it.
 * feed() runs cut() straight over the new bytes when nothing is pending, else over pending_ with
 * them appended; cut() has checkHeader() judge each front before it hands on a payload. A bad
 * header or stop() ends the cutting for good.
 */
#include "net/wire/frame_reader.h"

#include "net/wire/limits.h"

namespace net::wire {
namespace {

std::uint32_t lengthOf(std::span<const std::uint8_t> bytes) {
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
}

}  // namespace

bool FrameReader::checkHeader(std::span<const std::uint8_t> bytes) {
    // Too few bytes to judge is no fault; the answer comes with a later read.
    if (bytes.size() < kLengthPrefixBytes) return true;
    const std::uint32_t length = lengthOf(bytes);
    if (length < kHeaderBytes || length > kMaxFrameBytes) {
        error_ = "frame length " + std::to_string(length) + " outside 2.." + std::to_string(kMaxFrameBytes);
        return false;
    }
    if (bytes.size() > kLengthPrefixBytes && bytes[kLengthPrefixBytes] != kProtocolVersion) {
        error_ = "protocol version " + std::to_string(bytes[kLengthPrefixBytes]) + ", expected " +
                 std::to_string(kProtocolVersion);
        return false;
    }
    return true;
}

std::size_t FrameReader::cut(std::span<const std::uint8_t> bytes, const OnFrame& onFrame) {
    std::size_t at = 0;
    while (!stopped_) {
        const auto rest = bytes.subspan(at);
        if (!checkHeader(rest)) break;
        if (rest.size() < kLengthPrefixBytes + kHeaderBytes) break;
        // A keep-alive has length 2, so it takes 4 + 2 = 6 bytes and its payload is empty.
        const std::size_t whole = kLengthPrefixBytes + lengthOf(rest);
        if (rest.size() < whole) break;
        const auto type = static_cast<FrameType>(rest[kLengthPrefixBytes + 1]);
        // The payload is a slice of the buffer being cut, hence pending_ is erased only after
        // cut() returns.
        onFrame(FrameView{type, rest.subspan(kLengthPrefixBytes + kHeaderBytes, whole - kLengthPrefixBytes - kHeaderBytes)});
        at += whole;
    }
    return at;
}

bool FrameReader::feed(std::span<const std::uint8_t> bytes, const OnFrame& onFrame) {
    if (bad() || stopped_) return !bad();
    if (pending_.empty()) {
        const std::size_t used = cut(bytes, onFrame);
        if (!bad() && !stopped_) pending_.assign(bytes.begin() + used, bytes.end());
        return !bad();
    }
    // Only the tail of a frame that was cut short is copied, never the stream.
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    const std::size_t used = cut(pending_, onFrame);
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(used));
    if (bad()) pending_.clear();
    return !bad();
}

}  // namespace net::wire
