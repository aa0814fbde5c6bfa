#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/speaker.h"
#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui/action.h"
#include "engine/ui/image.h"
#include "engine/video/byte_source.h"
#include "engine/video/media_decoder.h"
#include "engine/web_client.h"

namespace engine::video {
class VideoWorker;
}

namespace engine {

// Plays one MP4 video (H.264, with AAC sound if it has any) from a web
// address or a local file: prepare, play, pause, and the events prepared,
// error and end. Decoding runs on a worker thread (engine/video); frames are
// shown on `targetImage` as they fall due on the device's clock, a new
// picture each, and the sound goes to the device's speaker when it has one.
// An address is read through the device's web layer, with its bounds: the
// video starts while it downloads, whether or not the server answers byte
// ranges and wherever the file keeps its index. A video that cannot be read
// or decoded raises the error event; nothing of it ever stops the frame loop.
class VideoPlayer : public Component {
public:
    enum class SourceKind { None, Url, File };

    VideoPlayer();
    ~VideoPlayer() override;

    // The frames are shown here; without it the video still plays (a
    // headless device decodes it all the same).
    Ref<ui::RawImage> targetImage;
    bool isLooping = false;
    float volume = 1.0f;
    // The largest download an address may bring, and how long it may take.
    std::size_t maxDownloadBytes = std::size_t{64} << 20;
    double downloadSeconds = 120.0;

    // Either source forgets the video prepared before.
    void setUrl(std::string url);
    void setPath(std::filesystem::path file);
    SourceKind sourceKind() const { return kind_; }
    const std::string& url() const { return url_; }
    const std::filesystem::path& path() const { return path_; }

    // Starts reading the video; prepared (or error) follows on a later frame.
    void Prepare();
    // Plays from where it is, preparing first when needed.
    void Play();
    void Pause();
    // Ends the decoding; the video must be prepared again.
    void Stop();

    bool isPrepared() const { return prepared_; }
    // Reading or decoding towards its first frame.
    bool isPreparing() const { return worker_ != nullptr && !prepared_; }
    bool isPlaying() const { return playing_; }
    // Seconds into the video.
    double playTime() const { return clock_; }
    // Its length, once prepared (0 when the file does not say).
    double length() const { return info_.durationSeconds; }
    const video::MediaInfo& info() const { return info_; }
    const std::shared_ptr<const Image>& currentFrame() const { return shown_; }
    // Frames shown since it was prepared.
    std::int64_t framesShown() const { return framesShown_; }

    ui::Action<VideoPlayer&> prepareCompleted;
    ui::Action<VideoPlayer&, const std::string&> errorReceived;
    // The last frame was shown (each time round, when looping).
    ui::Action<VideoPlayer&> loopPointReached;

    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    double updateIdleUntil(double frameStep) const override;

    // Frames decoded ahead of the one shown, at most: about a quarter of a
    // second of a video, under 6 MiB at 640 x 360.
    static constexpr std::size_t kFramesAhead = 6;

private:
    void startWorker();
    void endWorker();
    void followDownload();
    void waitForWorkerOnVirtualTime();
    void takeEvents();
    void advance(double seconds);
    void show(const std::shared_ptr<const Image>& frame);
    void feedSound();
    void reachEnd();
    void raiseError(const std::string& error);
    std::string describeSource() const;

    SourceKind kind_ = SourceKind::None;
    std::string url_;
    std::filesystem::path path_;
    std::shared_ptr<video::StreamedByteSource> download_;
    WebTransfer transfer_;
    std::unique_ptr<video::VideoWorker> worker_;
    std::unique_ptr<SoundStream> sound_;
    video::MediaInfo info_;
    std::deque<video::DecodedFrame> frames_;
    std::deque<video::DecodedSound> sounds_;
    std::shared_ptr<const Image> shown_;
    double clock_ = 0.0;
    std::int64_t framesShown_ = 0;
    bool prepared_ = false;
    bool playing_ = false;
    bool playWhenPrepared_ = false;
    bool decodedToEnd_ = false;
};

}  // namespace engine
