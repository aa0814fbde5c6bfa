#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/image.h"

namespace mp4_encoder {

// One video to make: frames drawn one at a time (each `width` x `height`),
// and optionally a sound track, encoded as H.264 and AAC in an MP4 file by
// the ffmpeg program. Frames are piped to it as they are drawn, so a long
// video never sits whole in memory.
struct VideoPlan {
    int width = 640;
    int height = 360;
    int framesPerSecond = 25;
    int frameCount = 0;
    std::function<engine::Image(int frame)> drawFrame;
    // Interleaved stereo samples at `sampleRate`; empty for a silent video
    // (no sound stream at all).
    std::vector<std::int16_t> sound;
    int sampleRate = 44100;
    // The file's index before its data, so that a player can start before
    // the whole file has arrived. Without it ffmpeg writes the index last.
    bool indexFirst = false;
};

// Writes `file`; false with the reason in `error` (ffmpeg missing, a frame
// of the wrong size, ffmpeg's own complaint).
bool encodeMp4(const VideoPlan& plan, const std::filesystem::path& file, std::string& error);

// Stereo samples of a short tune: `notes` in hertz, each `noteSeconds`
// long, with soft starts and ends, at `sampleRate`.
std::vector<std::int16_t> tune(const std::vector<double>& notes, double noteSeconds, int sampleRate = 44100);

}  // namespace mp4_encoder
