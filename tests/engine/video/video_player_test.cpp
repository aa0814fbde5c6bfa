// The video player on a device: prepared, played frame by frame on the
// device's clock, looping, sound to the speaker, and every way it fails:
// from a file, and streamed through the web layer from a server that
// answers no byte ranges.

#include "engine/video/video_player.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include <gtest/gtest.h>

#include "engine/idle.h"
#include "engine/scratch_folder.h"
#include "support/test_device.h"
#include "test_videos.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
using engine::testing::TestVideo;

std::string bytesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Serves a video the plain way a simple server does: the whole body in
// chunks, with neither its length nor byte ranges.
class PlainVideoServer {
public:
    explicit PlainVideoServer(std::string video) : video_(std::move(video)) {
        server_.Get("/video.mp4", [this](const httplib::Request&, httplib::Response& res) {
            ++requests;
            res.set_chunked_content_provider("video/mp4", [this](std::size_t offset, httplib::DataSink& sink) {
                if (offset >= video_.size()) {
                    sink.done();
                    return true;
                }
                return sink.write(video_.data() + offset, std::min<std::size_t>(4096, video_.size() - offset));
            });
        });
        server_.Get("/missing.mp4", [this](const httplib::Request&, httplib::Response& res) {
            ++requests;
            res.status = 404;
            res.set_content("{\"error\":\"no such file\"}", "application/json");
        });
        // One request a connection, so that stopping never waits for an idle one.
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(1ms);
    }
    ~PlainVideoServer() {
        server_.stop();
        thread_.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    std::atomic<int> requests{0};

private:
    std::string video_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

// A speaker whose stream keeps what it is given.
class RecordingSpeaker : public SoundPlayer {
public:
    class Stream : public SoundStream {
    public:
        explicit Stream(RecordingSpeaker& owner) : owner_(owner) {}
        int sampleRate() const override { return 22050; }
        int channels() const override { return 1; }
        void queue(std::span<const std::int16_t> samples) override { owner_.samples += samples.size(); }
        double queuedSeconds() const override { return 0.0; }
        void setPaused(bool paused) override { owner_.paused = paused; }
        void clear() override {}
        void setVolume(float) override {}

    private:
        RecordingSpeaker& owner_;
    };
    void play(std::string_view, float) override {}
    std::unique_ptr<SoundStream> openStream() override { return std::make_unique<Stream>(*this); }

    std::size_t samples = 0;
    bool paused = true;
};

class VideoPlayerTest : public ::testing::Test {
protected:
    VideoPlayerTest() {
        player.prepareCompleted.addListener([this](VideoPlayer&) { ++prepared; });
        player.errorReceived.addListener([this](VideoPlayer&, const std::string& error) { errors.push_back(error); });
        player.loopPointReached.addListener([this](VideoPlayer&) { ++ends; });
    }

    std::filesystem::path video(int frames, bool indexFirst, bool withSound = false) {
        const auto file = folder.path() / ("video-" + std::to_string(frames) + (indexFirst ? "-first" : "-last") + ".mp4");
        if (!std::filesystem::exists(file)) TestVideo::write(file, frames, indexFirst, withSound);
        return file;
    }
    // Frames of 0.05 s until `done`; the worker and the server run on real
    // time, so the wait is bounded generously in real time.
    template <class Predicate>
    bool stepUntil(Predicate done) {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            device.step(0.05);
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    // The colour of the top-left quadrant of the frame shown.
    Rgba shownColour() const {
        return player.currentFrame()->pixel(TestVideo::centreX(0), TestVideo::centreY(0));
    }
    static bool near(Rgba a, Rgba b) { return std::abs(a.r - b.r) < 14 && std::abs(a.g - b.g) < 14 && std::abs(a.b - b.b) < 14; }

    engine::testing::ScratchFolder folder;
    // Outlives the device, whose player may hold a stream of it.
    RecordingSpeaker speaker;
    Device device{engine::testing::testDeviceOptions(folder.path())};
    VideoPlayer& player = device.createObject("Video").addComponent<VideoPlayer>();
    int prepared = 0;
    int ends = 0;
    std::vector<std::string> errors;
};

TEST_F(VideoPlayerTest, PreparedShowsTheFirstFrameAndPlayingShowsEachWhenItFallsDue) {
    auto& screen = device.createObject("Screen").addComponent<ui::RawImage>();
    player.targetImage = &screen;
    player.setPath(video(6, false));
    player.Prepare();
    EXPECT_EQ(prepared, 0) << "prepared comes from the worker, on a later frame";
    ASSERT_TRUE(stepUntil([&] { return prepared > 0 || !errors.empty(); }));
    ASSERT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(player.isPrepared());
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(screen.texture, player.currentFrame());
    EXPECT_TRUE(near(shownColour(), TestVideo::colour(0, 0)));
    EXPECT_NEAR(player.length(), 0.6, 0.01);
    EXPECT_EQ(device.idleUntil(0.05), kNoWork) << "a prepared video that does not play holds no frame";

    player.Play();
    EXPECT_EQ(device.idleUntil(0.05), kNextFrame);
    // Each frame lasts 0.1 s; the worker may need a moment of real time to
    // stay ahead, during which the video waits rather than skip.
    ASSERT_TRUE(stepUntil([&] { return player.playTime() >= 0.1; }));
    EXPECT_TRUE(near(shownColour(), TestVideo::colour(1, 0)));
    player.Pause();
    const double pausedAt = player.playTime();
    engine::testing::runFrames(device, 5, 0.05);
    EXPECT_EQ(player.playTime(), pausedAt);

    player.Play();
    ASSERT_TRUE(stepUntil([&] { return ends > 0; }));
    EXPECT_FALSE(player.isPlaying());
    EXPECT_TRUE(near(shownColour(), TestVideo::colour(5, 0)));
    EXPECT_EQ(player.framesShown(), 6);
}

TEST_F(VideoPlayerTest, ALoopingVideoStartsAgainAfterItsLastFrame) {
    player.isLooping = true;
    player.setPath(video(3, true));
    player.Play();
    ASSERT_TRUE(stepUntil([&] { return ends >= 2 || !errors.empty(); }));
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(player.isPlaying());
}

TEST_F(VideoPlayerTest, TheSoundGoesToTheSpeakerWhilePlaying) {
    Speaker::of(device).player = &speaker;
    player.setPath(video(8, true, true));
    player.Play();
    ASSERT_TRUE(stepUntil([&] { return ends > 0 || !errors.empty(); }));
    ASSERT_TRUE(errors.empty()) << errors.front();
    // 0.8 s of mono at the speaker's 22 050 Hz, give or take the encoder's edges.
    EXPECT_NEAR(static_cast<double>(speaker.samples) / 22050, 0.8, 0.1);
    EXPECT_TRUE(speaker.paused) << "paused again once the video ended";
}

TEST_F(VideoPlayerTest, PlaysFromAServerWithoutRangesAFileWhoseIndexIsAtItsEnd) {
    PlainVideoServer server(bytesOf(video(10, false)));
    player.setUrl(server.url("/video.mp4"));
    player.Play();
    ASSERT_TRUE(stepUntil([&] { return ends > 0 || !errors.empty(); }));
    ASSERT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(prepared, 1);
    EXPECT_EQ(player.framesShown(), 10);
    EXPECT_EQ(server.requests, 1) << "one plain request; no ranges asked for";
}

TEST_F(VideoPlayerTest, EveryFailureRaisesErrorAndNothingElse) {
    PlainVideoServer server(bytesOf(video(10, true)));
    const std::string truncated = bytesOf(video(10, true)).substr(0, 3000);
    std::ofstream(folder.path() / "cut.mp4", std::ios::binary) << truncated;
    const struct {
        const char* name;
        std::function<void()> source;
        // A file cut short may have shown its first frames before it fails.
        bool mayPrepare;
    } cases[] = {
        {"an error status", [&] { player.setUrl(server.url("/missing.mp4")); }, false},
        {"no server", [&] { player.setUrl("http://127.0.0.1:1/video.mp4"); }, false},
        {"a file address", [&] { player.setUrl("file:///etc/passwd"); }, false},
        {"a file cut short", [&] { player.setPath(folder.path() / "cut.mp4"); }, true},
        {"no file", [&] { player.setPath(folder.path() / "nothing.mp4"); }, false},
        {"not a video", [&] { player.setPath("/etc/hostname"); }, false},
    };
    for (const auto& c : cases) {
        errors.clear();
        prepared = 0;
        c.source();
        player.Play();
        EXPECT_TRUE(stepUntil([&] { return !errors.empty(); })) << c.name;
        if (!c.mayPrepare) {
            EXPECT_EQ(prepared, 0) << c.name;
        }
        EXPECT_FALSE(player.isPrepared()) << c.name;
        EXPECT_FALSE(player.isPlaying()) << c.name;
    }
    EXPECT_EQ(server.requests, 1) << "only the address that was http was asked for";
}

TEST_F(VideoPlayerTest, DestroyingThePlayerMidDownloadStopsEverything) {
    PlainVideoServer server(bytesOf(video(10, false)));
    player.setUrl(server.url("/video.mp4"));
    player.Prepare();
    device.step(0.05);
    device.destroy(player.gameObject());
    device.step(0.05);
    EXPECT_EQ(webClient(device).activeCount(), 0u);
}

}  // namespace
}  // namespace engine
