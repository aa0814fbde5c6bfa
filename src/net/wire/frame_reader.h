#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "net/wire/message_codec.h"

namespace net::wire {

// Cuts a byte stream into frames. It checks the length prefix and the version
// as soon as their bytes are in, so a lying length is refused before anyone
// waits for, or stores, the bytes it claims; only the unfinished tail of the
// stream is kept between reads. After the first bad frame it takes nothing
// more: the connection is to be closed.
class FrameReader {
public:
    using OnFrame = std::function<void(const FrameView&)>;

    // Hands every whole frame in `bytes` (with what was kept from before) to
    // `onFrame`, in order. False once the stream is bad; error() says why.
    // `onFrame` may call stop() to leave the rest unread.
    bool feed(std::span<const std::uint8_t> bytes, const OnFrame& onFrame);
    void stop() { stopped_ = true; }

    bool bad() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    // Bytes of an unfinished frame held between reads.
    std::size_t pendingBytes() const { return pending_.size(); }

private:
    // Whole frames from the front of `bytes`; returns how many bytes they took.
    std::size_t cut(std::span<const std::uint8_t> bytes, const OnFrame& onFrame);
    bool checkHeader(std::span<const std::uint8_t> bytes);

    std::vector<std::uint8_t> pending_;
    std::string error_;
    bool stopped_ = false;
};

}  // namespace net::wire
