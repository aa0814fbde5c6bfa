#include "engine/video/video_worker.h"

namespace engine::video {

VideoWorker::VideoWorker(std::shared_ptr<ByteSource> source, std::optional<SoundFormat> sound, DecoderLimits limits,
                         std::size_t framesAhead)
    : source_(std::move(source)), sound_(sound), framesAhead_(std::max<std::size_t>(framesAhead, 1)), decoder_(limits) {
    thread_ = std::thread([this] { run(); });
}

VideoWorker::~VideoWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    decoder_.interrupt();
    source_->cancel();
    changed_.notify_all();
    thread_.join();
}

std::optional<VideoEvent> VideoWorker::take() {
    std::optional<VideoEvent> event;
    {
        std::lock_guard lock(mutex_);
        if (events_.empty()) return std::nullopt;
        event = std::move(events_.front());
        events_.pop_front();
    }
    return event;
}

bool VideoWorker::hasEvents() const {
    std::lock_guard lock(mutex_);
    return !events_.empty();
}

void VideoWorker::waitForEvent(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, limit, [this] { return !events_.empty() || ended_; });
}

void VideoWorker::framesDone(std::size_t count) {
    {
        std::lock_guard lock(mutex_);
        framesOut_ -= std::min(count, framesOut_);
    }
    changed_.notify_all();
}

void VideoWorker::rewind() {
    {
        std::lock_guard lock(mutex_);
        rewindAsked_ = true;
    }
    changed_.notify_all();
}

void VideoWorker::post(VideoEvent event) {
    {
        std::lock_guard lock(mutex_);
        if (event.kind == VideoEvent::Kind::Frame) ++framesOut_;
        if (event.kind == VideoEvent::Kind::Error) ended_ = true;
        events_.push_back(std::move(event));
    }
    changed_.notify_all();
}

bool VideoWorker::waitForRoom() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return stopping_ || framesOut_ < framesAhead_; });
    return !stopping_;
}

void VideoWorker::run() {
    std::string error;
    if (!decoder_.open(*source_, sound_, error)) {
        post({.kind = VideoEvent::Kind::Error, .error = error});
        return;
    }
    bool prepared = false;
    while (waitForRoom()) {
        VideoEvent event;
        switch (decoder_.next(event.frame, event.sound, error)) {
            case MediaDecoder::Step::Frame:
                event.kind = VideoEvent::Kind::Frame;
                post(std::move(event));
                if (!prepared) {
                    prepared = true;
                    post({.kind = VideoEvent::Kind::Prepared, .info = decoder_.info()});
                }
                continue;
            case MediaDecoder::Step::Sound:
                event.kind = VideoEvent::Kind::Sound;
                post(std::move(event));
                continue;
            case MediaDecoder::Step::Error: post({.kind = VideoEvent::Kind::Error, .error = error}); return;
            case MediaDecoder::Step::End: break;
        }
        if (!prepared) {
            post({.kind = VideoEvent::Kind::Error, .error = "the video has no frame"});
            return;
        }
        post({.kind = VideoEvent::Kind::End});
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return stopping_ || rewindAsked_; });
        if (stopping_) return;
        rewindAsked_ = false;
        lock.unlock();
        if (!decoder_.rewind(error)) {
            post({.kind = VideoEvent::Kind::Error, .error = error});
            return;
        }
    }
}

}  // namespace engine::video
