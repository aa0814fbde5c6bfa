// The video player's costs: decoding one frame (H.264 to RGBA, 640 x 360, the
// sponsor videos the build makes) against the frame budget of 1/60 s, and
// the memory a playing video adds to the process (the worker, its decoders,
// the frames it decodes ahead).

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/device.h"
#include "engine/video/media_decoder.h"
#include "engine/video/video_player.h"

namespace {

using namespace engine::video;

const std::filesystem::path kVideo = std::filesystem::path(SCOPA_ASSETS_DIR) / "promo" / "briscola.mp4";
constexpr double kFrameBudget = 1.0 / 60.0;

std::vector<std::uint8_t> videoBytes() {
    std::ifstream in(kVideo, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every frame of the video decoded and converted, with its sound resampled
// to the speaker's 44.1 kHz stereo or without; the time is per frame.
void decodeFrames(benchmark::State& state, std::optional<SoundFormat> sound) {
    const std::vector<std::uint8_t> bytes = videoBytes();
    std::int64_t frames = 0;
    for (auto _ : state) {
        MemoryByteSource source(bytes);
        MediaDecoder decoder;
        std::string error;
        if (!decoder.open(source, sound, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        DecodedFrame frame;
        DecodedSound decoded;
        for (MediaDecoder::Step step; (step = decoder.next(frame, decoded, error)) != MediaDecoder::Step::End &&
                                      step != MediaDecoder::Step::Error;) {
            if (step == MediaDecoder::Step::Frame) ++frames;
            benchmark::DoNotOptimize(frame.image);
        }
    }
    // One frame's decoding takes 1 / frames_per_s seconds: against the frame
    // budget of 1/60 s, a share of 60 / frames_per_s.
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["budget_share_pct"] = benchmark::Counter(static_cast<double>(frames) * kFrameBudget / 100.0,
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_DecodeFrame(benchmark::State& state) { decodeFrames(state, std::nullopt); }
BENCHMARK(BM_DecodeFrame)->Unit(benchmark::kMillisecond);

void BM_DecodeFrameWithSound(benchmark::State& state) { decodeFrames(state, SoundFormat{}); }
BENCHMARK(BM_DecodeFrameWithSound)->Unit(benchmark::kMillisecond);

long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return 0;
}

// A device that plays the video on its clock for two seconds, with the
// player's frames kept as a window would show them. The resident memory
// before preparing and at its highest while playing.
void BM_MemoryWhilePlaying(benchmark::State& state) {
    for (auto _ : state) {
        engine::DeviceOptions options;
        options.seed = 1;
        options.files.dataDir = std::filesystem::temp_directory_path() / "scopa-video-bench";
        engine::Device device(options);
        device.step(0.0);
        const long before = residentKilobytes();
        auto& player = device.createObject("Video").addComponent<engine::VideoPlayer>();
        player.setPath(kVideo);
        player.Play();
        long highest = before;
        for (int frame = 0; frame < 2000 && player.playTime() < 2.0; ++frame) {
            device.step(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            highest = std::max(highest, residentKilobytes());
        }
        state.counters["added_MiB"] = static_cast<double>(highest - before) / 1024.0;
        state.counters["shown_frames"] = static_cast<double>(player.framesShown());
    }
}
BENCHMARK(BM_MemoryWhilePlaying)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
