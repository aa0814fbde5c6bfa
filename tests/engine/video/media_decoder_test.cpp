// The decoder on its own: frames whose pixels match what the video was made
// from, the sound, and files that are damaged or cut short.

#include "engine/video/media_decoder.h"

#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "engine/scratch_folder.h"
#include "test_videos.h"

namespace engine::video {
namespace {

using engine::testing::TestVideo;

std::vector<std::uint8_t> bytesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int channelGap(Rgba a, Rgba b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

class DecodedVideo : public ::testing::TestWithParam<bool> {
protected:
    engine::testing::ScratchFolder folder;
};

TEST_P(DecodedVideo, FramesMatchTheColoursTheyWereMadeFromAtTheirTimes) {
    const auto file = folder.path() / "pattern.mp4";
    constexpr int kFrames = 12;
    TestVideo::write(file, kFrames, GetParam());
    FileByteSource source(file);
    MediaDecoder decoder;
    std::string error;
    ASSERT_TRUE(decoder.open(source, SoundFormat{44100, 2}, error)) << error;
    EXPECT_EQ(decoder.info().width, TestVideo::kWidth);
    EXPECT_EQ(decoder.info().height, TestVideo::kHeight);
    EXPECT_EQ(decoder.info().frameCount, kFrames);
    EXPECT_NEAR(decoder.info().durationSeconds, 1.2, 0.01);
    EXPECT_TRUE(decoder.info().hasSound);

    int frames = 0;
    std::size_t samples = 0;
    DecodedFrame frame;
    DecodedSound sound;
    for (MediaDecoder::Step step; (step = decoder.next(frame, sound, error)) != MediaDecoder::Step::End;) {
        ASSERT_NE(step, MediaDecoder::Step::Error) << error;
        if (step == MediaDecoder::Step::Sound) {
            samples += sound.samples.size();
            continue;
        }
        EXPECT_NEAR(frame.seconds, frames / 10.0, 1e-6);
        for (int quadrant = 0; quadrant < 4; ++quadrant) {
            const Rgba got = frame.image->pixel(TestVideo::centreX(quadrant), TestVideo::centreY(quadrant));
            const Rgba want = TestVideo::colour(frames, quadrant);
            EXPECT_LE(channelGap(got, want), 12) << "frame " << frames << " quadrant " << quadrant;
            EXPECT_EQ(got.a, 255);
        }
        ++frames;
    }
    EXPECT_EQ(frames, kFrames);
    // 1.2 s of stereo at 44.1 kHz, give or take the encoder's edges.
    EXPECT_NEAR(static_cast<double>(samples) / 2 / 44100, 1.2, 0.1);
}

TEST_P(DecodedVideo, RewindStartsAgainFromTheFirstFrame) {
    const auto file = folder.path() / "pattern.mp4";
    TestVideo::write(file, 5, GetParam(), false);
    FileByteSource source(file);
    MediaDecoder decoder;
    std::string error;
    ASSERT_TRUE(decoder.open(source, std::nullopt, error)) << error;
    DecodedFrame frame;
    DecodedSound sound;
    int frames = 0;
    while (decoder.next(frame, sound, error) == MediaDecoder::Step::Frame) ++frames;
    EXPECT_EQ(frames, 5);
    ASSERT_TRUE(decoder.rewind(error)) << error;
    ASSERT_EQ(decoder.next(frame, sound, error), MediaDecoder::Step::Frame);
    EXPECT_DOUBLE_EQ(frame.seconds, 0.0);
}

INSTANTIATE_TEST_SUITE_P(IndexFirstAndLast, DecodedVideo, ::testing::Bool(),
                         [](const auto& param) { return param.param ? "IndexFirst" : "IndexLast"; });

// Decodes everything; the error, or "" when it played to its end.
std::string decodeAll(std::span<const std::uint8_t> bytes) {
    MemoryByteSource source(bytes);
    MediaDecoder decoder;
    std::string error;
    if (!decoder.open(source, SoundFormat{}, error)) return error;
    DecodedFrame frame;
    DecodedSound sound;
    for (MediaDecoder::Step step; (step = decoder.next(frame, sound, error)) != MediaDecoder::Step::End;) {
        if (step == MediaDecoder::Step::Error) return error;
    }
    return "";
}

TEST(DamagedVideo, ACutShortOrDamagedFileIsAnErrorNeverACrash) {
    engine::testing::ScratchFolder folder;
    TestVideo::write(folder.path() / "first.mp4", 20, true);
    TestVideo::write(folder.path() / "last.mp4", 20, false);
    const std::vector<std::uint8_t> first = bytesOf(folder.path() / "first.mp4");
    const std::vector<std::uint8_t> last = bytesOf(folder.path() / "last.mp4");
    ASSERT_EQ(decodeAll(first), "");
    ASSERT_EQ(decodeAll(last), "");

    const auto cut = [](const std::vector<std::uint8_t>& bytes, double share) {
        return std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() * share));
    };
    std::vector<std::uint8_t> scrambled = first;
    for (std::size_t i = scrambled.size() / 3; i < scrambled.size(); i += 7) scrambled[i] ^= 0x5a;
    const std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 13};
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"index first, cut in the middle", cut(first, 0.5)},
        {"index first, cut before the last frame", cut(first, 0.97)},
        {"index last, cut before its index", cut(last, 0.9)},
        {"index last, cut inside its index", cut(last, 0.995)},
        {"scrambled data", scrambled},
        {"empty", {}},
        {"a picture", png},
    };
    for (const auto& c : cases) EXPECT_NE(decodeAll(c.bytes), "") << c.name;
}

}  // namespace
}  // namespace engine::video
