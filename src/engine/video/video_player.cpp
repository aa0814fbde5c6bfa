#include "engine/video/video_player.h"

#include "engine/background_work.h"
#include "engine/device.h"
#include "engine/idle.h"
#include "engine/video/video_worker.h"

namespace engine {
namespace {

// Sound is queued this far ahead of the picture, so the speaker never runs
// dry between two frames of the loop.
constexpr double kSoundLead = 0.1;

bool isWebAddress(const std::string& url) { return url.starts_with("http://") || url.starts_with("https://"); }

// An address as the log shows it: without its query and fragment.
std::string forLog(const std::string& url) { return url.substr(0, url.find_first_of("?#")); }

}  // namespace

VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::setUrl(std::string url) {
    Stop();
    kind_ = SourceKind::Url;
    url_ = std::move(url);
    path_.clear();
}

void VideoPlayer::setPath(std::filesystem::path file) {
    Stop();
    kind_ = SourceKind::File;
    path_ = std::move(file);
    url_.clear();
}

std::string VideoPlayer::describeSource() const { return kind_ == SourceKind::Url ? forLog(url_) : path_.string(); }

void VideoPlayer::Prepare() {
    endWorker();
    prepared_ = false;
    playing_ = false;
    if (kind_ == SourceKind::None) return raiseError("no video was given");
    if (kind_ == SourceKind::Url && !isWebAddress(url_)) return raiseError("only http and https addresses are played");
    startWorker();
}

void VideoPlayer::startWorker() {
    sound_ = Speaker::of(device()).openStream();
    std::optional<video::SoundFormat> format;
    if (sound_) {
        format = video::SoundFormat{sound_->sampleRate(), sound_->channels()};
        sound_->setVolume(volume);
        sound_->setPaused(true);
    }
    std::shared_ptr<video::ByteSource> source;
    if (kind_ == SourceKind::Url) {
        download_ = std::make_shared<video::StreamedByteSource>();
        WebRequest request{.url = url_, .timeoutSeconds = downloadSeconds, .maxResponseBytes = maxDownloadBytes};
        request.onBodyData = [download = download_](std::span<const std::uint8_t> bytes) {
            download->append(bytes);
            return true;
        };
        transfer_ = webClient(device()).send(std::move(request));
        source = download_;
    } else {
        source = std::make_shared<video::FileByteSource>(path_);
    }
    device().log().info("video: preparing " + describeSource());
    worker_ = std::make_unique<video::VideoWorker>(std::move(source), format, video::DecoderLimits{}, kFramesAhead);
}

void VideoPlayer::endWorker() {
    transfer_ = {};
    if (download_) download_->cancel();
    download_.reset();
    worker_.reset();
    sound_.reset();
    frames_.clear();
    sounds_.clear();
    info_ = {};
    clock_ = 0.0;
    framesShown_ = 0;
    decodedToEnd_ = false;
}

void VideoPlayer::Play() {
    playWhenPrepared_ = true;
    if (!worker_) return Prepare();
    if (!prepared_) return;
    if (decodedToEnd_ && frames_.empty()) {
        // Played to its end: from the start again.
        worker_->rewind();
        decodedToEnd_ = false;
        clock_ = 0.0;
    }
    playing_ = true;
    if (sound_) sound_->setPaused(false);
}

void VideoPlayer::Pause() {
    playWhenPrepared_ = false;
    playing_ = false;
    if (sound_) sound_->setPaused(true);
}

void VideoPlayer::Stop() {
    endWorker();
    prepared_ = false;
    playing_ = false;
    playWhenPrepared_ = false;
}

void VideoPlayer::Update() {
    followDownload();
    waitForWorkerOnVirtualTime();
    takeEvents();
    if (playing_) advance(time().deltaTime);
}

// On a virtual clock (tests, the simulator, a scripted window) a frame waits
// for the worker, as it waits for the bot's search, so that what a video
// shows at a given game time never depends on the machine's speed. Not while
// the bytes still come through the web layer: they come on this very loop.
void VideoPlayer::waitForWorkerOnVirtualTime() {
    if (!worker_ || backgroundWorker(device()).framesFollowRealTime) return;
    if (download_ && transfer_) return;
    const bool needsFrame = !prepared_ || (playing_ && frames_.empty() && !decodedToEnd_);
    if (!needsFrame) return;
    // Bounded all the same: a worker that cannot go on has raised its error.
    worker_->waitForEvent(std::chrono::seconds(10));
}

double VideoPlayer::updateIdleUntil(double) const {
    const bool working = worker_ && (!prepared_ || playing_);
    return working || transfer_ ? kNextFrame : kNoWork;
}

void VideoPlayer::OnDisable() { Pause(); }

void VideoPlayer::OnDestroy() { endWorker(); }

void VideoPlayer::followDownload() {
    if (!transfer_ || !download_) return;
    if (const auto total = transfer_.progress().total) download_->announceSize(static_cast<std::int64_t>(*total));
    if (!transfer_.isDone()) return;
    // A failure reaches the worker, whose error event logs it.
    const WebResponse& response = transfer_.response();
    if (response.succeeded()) {
        download_->finish();
    } else {
        download_->fail(response.error);
    }
    transfer_ = {};
}

void VideoPlayer::takeEvents() {
    video::VideoWorker* worker = worker_.get();
    while (worker && worker == worker_.get()) {
        std::optional<video::VideoEvent> event = worker->take();
        if (!event) return;
        switch (event->kind) {
            case video::VideoEvent::Kind::Frame: frames_.push_back(std::move(event->frame)); break;
            case video::VideoEvent::Kind::Sound: sounds_.push_back(std::move(event->sound)); break;
            case video::VideoEvent::Kind::End: decodedToEnd_ = true; break;
            case video::VideoEvent::Kind::Error: return raiseError(event->error);
            case video::VideoEvent::Kind::Prepared:
                info_ = event->info;
                prepared_ = true;
                if (!frames_.empty()) {
                    clock_ = frames_.front().seconds;
                    show(frames_.front().image);
                    frames_.pop_front();
                    worker->framesDone(1);
                }
                if (playWhenPrepared_) Play();
                // The handlers may change the source or stop: the loop ends
                // when the worker it read from is gone.
                prepareCompleted.invoke(*this);
                break;
        }
    }
}

void VideoPlayer::advance(double seconds) {
    // Waiting for the worker (or the download): the video holds still
    // rather than skip what has not come yet.
    if (frames_.empty() && !decodedToEnd_) return;
    clock_ += seconds;
    std::shared_ptr<const Image> due;
    std::size_t passed = 0;
    while (!frames_.empty() && frames_.front().seconds <= clock_) {
        due = std::move(frames_.front().image);
        frames_.pop_front();
        ++passed;
    }
    if (passed > 0) worker_->framesDone(passed);
    if (due) show(due);
    feedSound();
    const double frameTime = info_.framesPerSecond > 0 ? 1.0 / info_.framesPerSecond : 0.04;
    if (decodedToEnd_ && frames_.empty() && clock_ >= std::max(info_.durationSeconds, 0.0) - frameTime * 0.5) reachEnd();
}

void VideoPlayer::show(const std::shared_ptr<const Image>& frame) {
    shown_ = frame;
    ++framesShown_;
    if (targetImage) targetImage->texture = frame;
}

void VideoPlayer::feedSound() {
    while (!sounds_.empty() && sounds_.front().seconds <= clock_ + kSoundLead) {
        if (sound_) sound_->queue(sounds_.front().samples);
        sounds_.pop_front();
    }
}

void VideoPlayer::reachEnd() {
    if (isLooping) {
        worker_->rewind();
        decodedToEnd_ = false;
        clock_ = 0.0;
        sounds_.clear();
    } else {
        playing_ = false;
        playWhenPrepared_ = false;
        if (sound_) sound_->setPaused(true);
    }
    loopPointReached.invoke(*this);
}

void VideoPlayer::raiseError(const std::string& error) {
    device().log().warning("video: " + (kind_ == SourceKind::None ? std::string("(none)") : describeSource()) + ": " + error);
    endWorker();
    prepared_ = false;
    playing_ = false;
    playWhenPrepared_ = false;
    errorReceived.invoke(*this, error);
}

}  // namespace engine
