#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "net/protocol.h"
#include "net/wire/frame_type.h"

// Requests and events as frames: a 4-byte big-endian length of what follows,
// the protocol version, the frame type, then the payload. docs/protocol.md
// gives the layout of every type.
namespace net::wire {

// One whole frame as the frame reader cut it out of the stream.
struct FrameView {
    FrameType type;
    std::span<const std::uint8_t> payload;
};

// Each appends one whole frame, length prefix included, and throws
// EncodeError, leaving `out` as it was, when the message breaks a limit.
void appendFrame(std::vector<std::uint8_t>& out, const Request& request);
void appendFrame(std::vector<std::uint8_t>& out, const Event& event);
// KeepAlive or GoingAway, which carry nothing.
void appendControlFrame(std::vector<std::uint8_t>& out, FrameType type);

template <class Message>
std::vector<std::uint8_t> encodeFrame(const Message& message) {
    std::vector<std::uint8_t> out;
    appendFrame(out, message);
    return out;
}

// None, with the reason in `error`, for a payload that does not decode
// exactly, or a frame type that is not a request (an event) there.
std::optional<Request> decodeRequest(const FrameView& frame, std::string& error);
std::optional<Event> decodeEvent(const FrameView& frame, std::string& error);

bool isControl(FrameType type);

}  // namespace net::wire
