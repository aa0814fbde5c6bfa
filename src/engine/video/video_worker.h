#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/video/byte_source.h"
#include "engine/video/media_decoder.h"

namespace engine::video {

// What the worker hands to the frame loop, in the order it happened.
struct VideoEvent {
    enum class Kind {
        Frame,     // a picture, in playing order
        Sound,     // a piece of the sound track
        Prepared,  // the header is read and the first frame is out
        End,       // no more frames
        Error,     // the video cannot go on; `error` says why
    };
    Kind kind = Kind::End;
    MediaInfo info{};
    DecodedFrame frame{};
    DecodedSound sound{};
    std::string error{};
};

// Decodes one video on a thread of its own, so that the frame loop never
// waits for it: opening, reading and decoding happen there, and what comes
// out waits in one queue that the frame loop empties (take). The worker
// decodes ahead by at most `framesAhead` frames, counting those the frame
// loop has taken and not yet let go of (framesDone), and waits while that
// many are out; after the end it waits to be sent back to the start or
// stopped.
class VideoWorker {
public:
    VideoWorker(std::shared_ptr<ByteSource> source, std::optional<SoundFormat> sound, DecoderLimits limits,
                std::size_t framesAhead);
    // Stops the decoding at once, a read that waits for bytes included, and
    // joins the thread.
    ~VideoWorker();
    VideoWorker(const VideoWorker&) = delete;
    VideoWorker& operator=(const VideoWorker&) = delete;

    // The frame loop's side: the oldest event waiting, if any.
    std::optional<VideoEvent> take();
    bool hasEvents() const;
    // Blocks until an event waits (or the worker has ended), at most `limit`.
    void waitForEvent(std::chrono::milliseconds limit);
    // The frame loop has shown or dropped `count` frames it took.
    void framesDone(std::size_t count);
    // After End: decode again from the first frame.
    void rewind();

private:
    void run();
    void post(VideoEvent event);
    // Waits until the queue has room for a frame, or the worker must stop.
    bool waitForRoom();

    std::shared_ptr<ByteSource> source_;
    std::optional<SoundFormat> sound_;
    std::size_t framesAhead_;
    MediaDecoder decoder_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<VideoEvent> events_;
    // Frames posted and not yet done with: in the queue or the frame loop's.
    std::size_t framesOut_ = 0;
    bool stopping_ = false;
    bool rewindAsked_ = false;
    bool ended_ = false;
    std::thread thread_;
};

}  // namespace engine::video
