// libFuzzer target: any bytes, read as a video file by the player's decoder,
// as a damaged download or file would reach it. Opening, reading and
// decoding every frame and the sound must end with frames or an error,
// never a crash, a hang or a leak.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/video/byte_source.h"
#include "engine/video/media_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace engine::video;
    MemoryByteSource source(std::span<const std::uint8_t>(data, size));
    // Small limits keep one input's memory and time small.
    DecoderLimits limits;
    limits.maxWidth = 640;
    limits.maxHeight = 480;
    limits.maxSeconds = 30.0;
    limits.maxPacketsWithoutOutput = 200;
    MediaDecoder decoder(limits);
    std::string error;
    if (!decoder.open(source, SoundFormat{22050, 2}, error)) return 0;
    DecodedFrame frame;
    DecodedSound sound;
    for (int step = 0; step < 400; ++step) {
        const MediaDecoder::Step got = decoder.next(frame, sound, error);
        if (got == MediaDecoder::Step::End || got == MediaDecoder::Step::Error) break;
    }
    return 0;
}
