#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/image.h"
#include "engine/video/byte_source.h"

struct AVFormatContext;
struct AVIOContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;
struct SwrContext;

namespace engine::video {

// What a video holds, once its header has been read.
struct MediaInfo {
    int width = 0;
    int height = 0;
    // 0 when the file does not say.
    double durationSeconds = 0.0;
    double framesPerSecond = 0.0;
    // The frames the file says it holds; 0 when it does not say.
    std::int64_t frameCount = 0;
    bool hasSound = false;
};

// The sound as the speaker wants it: interleaved signed 16-bit samples.
struct SoundFormat {
    int sampleRate = 44100;
    int channels = 2;
};

struct DecodedFrame {
    double seconds = 0.0;  // from the start of the video
    std::shared_ptr<const Image> image;
};

struct DecodedSound {
    double seconds = 0.0;
    std::vector<std::int16_t> samples;
};

// What a video may ask of the decoder before it is refused as damaged or
// hostile: its picture size, its length, and how much it may read without
// giving a frame.
struct DecoderLimits {
    int maxWidth = 1920;
    int maxHeight = 1080;
    double maxSeconds = 600.0;
    int maxPacketsWithoutOutput = 2000;
};

// One MP4 file (H.264 video, AAC sound if any) read from a ByteSource with
// FFmpeg's libavformat and libavcodec, its frames turned into RGBA pictures
// (libswscale) and its sound into the speaker's format (libswresample). It
// runs on whichever thread calls it and holds no thread of its own. Only the
// MP4 demuxer and those two decoders are allowed, and the demuxer opens
// nothing but the source: no protocol, no file a video's references name. A
// damaged or cut-short file is an error, never a crash.
class MediaDecoder {
public:
    enum class Step { Frame, Sound, End, Error };

    explicit MediaDecoder(DecoderLimits limits = {});
    ~MediaDecoder();
    MediaDecoder(const MediaDecoder&) = delete;
    MediaDecoder& operator=(const MediaDecoder&) = delete;

    // Reads the header. Without `sound` the video's sound is not decoded.
    // False with the reason in `error`.
    bool open(ByteSource& source, std::optional<SoundFormat> sound, std::string& error);
    const MediaInfo& info() const { return info_; }

    // Decodes until the next frame or piece of sound is ready, or the video
    // ends. On Error the reason is in `error`; the decoder stays at its end.
    Step next(DecodedFrame& frame, DecodedSound& sound, std::string& error);
    // Back to the first frame, for a video that loops.
    bool rewind(std::string& error);
    // From any thread: reads under way and to come give up, so that the
    // thread in next() returns soon with an error.
    void interrupt() { interrupted_.store(true); }

private:
    struct Stream {
        int index = -1;
        AVCodecContext* codec = nullptr;
        double timeBase = 0.0;
        std::int64_t startPts = 0;
        bool flushed = false;
        bool drained = false;
    };

    bool openDecoder(Stream& stream, std::string& error);
    // A frame waiting in either decoder, turned into `frame` or `sound`.
    std::optional<Step> receive(DecodedFrame& frame, DecodedSound& sound, std::string& error);
    std::optional<Step> feed(std::string& error);
    bool convertPicture(DecodedFrame& frame, std::string& error);
    bool convertSound(DecodedSound& sound, std::string& error);
    double secondsOf(const Stream& stream, std::int64_t pts) const;
    Step fail(const std::string& why, std::string& error);

    static int readPacket(void* opaque, std::uint8_t* buffer, int size);
    static std::int64_t seekTo(void* opaque, std::int64_t offset, int whence);
    static int interruptRequested(void* opaque);

    DecoderLimits limits_;
    ByteSource* source_ = nullptr;
    std::optional<SoundFormat> soundFormat_;
    MediaInfo info_;
    AVIOContext* io_ = nullptr;
    AVFormatContext* format_ = nullptr;
    Stream video_;
    Stream audio_;
    AVPacket* packet_ = nullptr;
    AVFrame* decoded_ = nullptr;
    SwsContext* scaler_ = nullptr;
    SwrContext* resampler_ = nullptr;
    std::int64_t framesOut_ = 0;
    int packetsWithoutOutput_ = 0;
    bool ended_ = false;
    std::string failure_;
    std::atomic<bool> interrupted_{false};
};

}  // namespace engine::video
