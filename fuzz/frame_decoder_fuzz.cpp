// libFuzzer target: any bytes, cut into frames as the server and the client
// cut their input, decoded as requests and as events. Nothing may crash,
// leak or read out of bounds, and whatever decodes must encode back to the
// very bytes it came from (the format has one encoding per message), so a
// field read differently than it was written cannot hide.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "net/wire/frame_reader.h"
#include "net/wire/limits.h"
#include "net/wire/message_codec.h"

namespace {

using namespace net::wire;

std::vector<std::uint8_t> rebuilt(const FrameView& frame) {
    std::vector<std::uint8_t> bytes;
    const auto length = static_cast<std::uint32_t>(kHeaderBytes + frame.payload.size());
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(length >> shift));
    bytes.push_back(kProtocolVersion);
    bytes.push_back(static_cast<std::uint8_t>(frame.type));
    bytes.insert(bytes.end(), frame.payload.begin(), frame.payload.end());
    return bytes;
}

template <class Message>
void checkRoundTrip(const FrameView& frame, const std::optional<Message>& decoded) {
    if (!decoded) return;
    if (encodeFrame(*decoded) != rebuilt(frame)) std::abort();
}

void onFrame(const FrameView& frame) {
    if (isControl(frame.type)) return;
    std::string error;
    checkRoundTrip(frame, decodeRequest(frame, error));
    checkRoundTrip(frame, decodeEvent(frame, error));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    // Whole, then cut at a point the input chooses, as reads cut a stream.
    FrameReader whole;
    whole.feed(input, onFrame);
    if (size > 1) {
        const std::size_t cut = 1 + data[0] % (size - 1);
        FrameReader pieces;
        if (pieces.feed(input.first(cut), onFrame)) pieces.feed(input.subspan(cut), onFrame);
    }
    return 0;
}
