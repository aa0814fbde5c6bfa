/*
 * Pulls an MP4's packets out of a ByteSource and gives back one converted picture or piece of
 * sound per call. open() wires the source in through read and seek callbacks and must succeed
 * before next(), which loops: receive() takes what a decoder has ready and converts it, and feed()
 * sends the next packet when nothing is. At the end of the data the decoders are flushed and
 * drained. The ended and failure state outlives each call until rewind() clears it for another
 * pass.
 */
#include "engine/video/media_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <mutex>

namespace engine::video {
namespace {

constexpr int kIoBufferBytes = 32 * 1024;
// A frame this far short of the count the file announces means the file was
// cut short: the index says more frames than the data holds.
constexpr std::int64_t kFramesThatMayBeMissing = 1;

std::string averror(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

}  // namespace

MediaDecoder::MediaDecoder(DecoderLimits limits) : limits_(limits) {
    // The libraries would write their own complaints to standard error, for
    // every player of the process at once; what went wrong reaches the
    // device's log through the errors here instead.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
}

// These free calls accept null pointers, so a decoder whose open() stopped half way is cleaned up
// here too. The format context goes before io_, which it reads through. The buffer is freed
// through io_->buffer because libavformat may have replaced the one open() allocated. The source
// is not owned.
MediaDecoder::~MediaDecoder() {
    sws_freeContext(scaler_);
    swr_free(&resampler_);
    av_frame_free(&decoded_);
    av_packet_free(&packet_);
    avcodec_free_context(&video_.codec);
    avcodec_free_context(&audio_.codec);
    avformat_close_input(&format_);
    if (io_) {
        av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
}

// libavformat's read callback. The source's 0 at the end has to become AVERROR_EOF, and its -1
// becomes EIO; the reason stays with the source, where open() and feed() fetch it.
int MediaDecoder::readPacket(void* opaque, std::uint8_t* buffer, int size) {
    auto& self = *static_cast<MediaDecoder*>(opaque);
    if (self.interrupted_.load()) return AVERROR_EXIT;
    const int read = self.source_->read({buffer, static_cast<std::size_t>(size)});
    if (read < 0) return AVERROR(EIO);
    return read == 0 ? AVERROR_EOF : read;
}

// libavformat's seek callback, also used to ask for the size. AVSEEK_FORCE is a hint bit, cleared
// so that the comparisons below match. In a source of 1000 bytes, SEEK_END with offset -8 goes to
// 992; while the size is unknown it fails.
std::int64_t MediaDecoder::seekTo(void* opaque, std::int64_t offset, int whence) {
    auto& self = *static_cast<MediaDecoder*>(opaque);
    ByteSource& source = *self.source_;
    whence &= ~AVSEEK_FORCE;
    if (whence == AVSEEK_SIZE) return source.size().value_or(-1);
    std::int64_t target = offset;
    if (whence == SEEK_CUR) target += source.position();
    if (whence == SEEK_END) {
        const std::optional<std::int64_t> size = source.size();
        if (!size) return -1;
        target += *size;
    }
    return source.seek(target) ? target : -1;
}

int MediaDecoder::interruptRequested(void* opaque) { return static_cast<MediaDecoder*>(opaque)->interrupted_.load() ? 1 : 0; }

// On false, the parts made so far stay in the members for the destructor. The source is kept by
// pointer and must outlive the reading.
bool MediaDecoder::open(ByteSource& source, std::optional<SoundFormat> sound, std::string& error) {
    source_ = &source;
    soundFormat_ = sound;
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferBytes));
    io_ = avio_alloc_context(buffer, kIoBufferBytes, 0, this, &MediaDecoder::readPacket, nullptr, &MediaDecoder::seekTo);
    format_ = avformat_alloc_context();
    packet_ = av_packet_alloc();
    decoded_ = av_frame_alloc();
    if (!buffer || !io_ || !format_ || !packet_ || !decoded_) {
        // Once io_ exists it holds the buffer and the destructor frees both; without it the buffer
        // has no other owner.
        if (!io_) av_free(buffer);
        error = "out of memory";
        return false;
    }
    format_->pb = io_;
    format_->flags |= AVFMT_FLAG_CUSTOM_IO;
    format_->interrupt_callback = {&MediaDecoder::interruptRequested, this};
    // Only MP4 with its two codecs, and no protocol at all: a video must not
    // make the demuxer open anything (the MP4 format can reference other
    // files and addresses).
    format_->format_whitelist = av_strdup("mov,mp4,m4a,3gp,3g2,mj2");
    format_->codec_whitelist = av_strdup("h264,aac");
    format_->protocol_whitelist = av_strdup("none");
    AVDictionary* options = nullptr;
    av_dict_set(&options, "enable_drefs", "0", 0);
    av_dict_set(&options, "use_absolute_path", "0", 0);
    const int opened = avformat_open_input(&format_, nullptr, av_find_input_format("mp4"), &options);
    av_dict_free(&options);
    if (opened < 0) {
        // avformat_open_input frees the context on failure, not our I/O.
        error = source.error().empty() ? "not a video this player reads (" + averror(opened) + ")" : source.error();
        return false;
    }
    video_.index = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (video_.index < 0 || format_->streams[video_.index]->codecpar->codec_id != AV_CODEC_ID_H264) {
        error = "the file has no H.264 video";
        return false;
    }
    const AVCodecParameters* picture = format_->streams[video_.index]->codecpar;
    // The header's size is checked before a decoder is opened for it; convertPicture() checks
    // again, since a stream can change size on the way.
    if (picture->width <= 0 || picture->height <= 0 || picture->width > limits_.maxWidth || picture->height > limits_.maxHeight) {
        error = "the video is " + std::to_string(picture->width) + "x" + std::to_string(picture->height) + ", not at most " +
                std::to_string(limits_.maxWidth) + "x" + std::to_string(limits_.maxHeight);
        return false;
    }
    if (!openDecoder(video_, error)) return false;
    if (soundFormat_) {
        audio_.index = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, video_.index, nullptr, 0);
        if (audio_.index >= 0 && format_->streams[audio_.index]->codecpar->codec_id == AV_CODEC_ID_AAC) {
            // A sound track that does not decode leaves a silent video.
            std::string ignored;
            if (!openDecoder(audio_, ignored)) {
                avcodec_free_context(&audio_.codec);
                audio_ = {};
            }
        } else {
            audio_ = {};
        }
    }
    const AVStream* stream = format_->streams[video_.index];
    info_.width = picture->width;
    info_.height = picture->height;
    info_.frameCount = stream->nb_frames;
    info_.hasSound = audio_.codec != nullptr;
    if (stream->avg_frame_rate.num > 0 && stream->avg_frame_rate.den > 0) info_.framesPerSecond = av_q2d(stream->avg_frame_rate);
    // The stream's own length comes first: 122880 ticks of 1/12288 s are 10 s. The container's
    // counts in microseconds. With neither, the duration stays 0 and passes the limit below;
    // convertPicture() still holds each frame's time to it.
    if (stream->duration > 0) {
        info_.durationSeconds = static_cast<double>(stream->duration) * av_q2d(stream->time_base);
    } else if (format_->duration > 0) {
        info_.durationSeconds = static_cast<double>(format_->duration) / AV_TIME_BASE;
    }
    if (info_.durationSeconds > limits_.maxSeconds) {
        error = "the video lasts " + std::to_string(info_.durationSeconds) + " s, more than " + std::to_string(limits_.maxSeconds);
        return false;
    }
    return true;
}

bool MediaDecoder::openDecoder(Stream& stream, std::string& error) {
    const AVStream* avStream = format_->streams[stream.index];
    const AVCodec* codec = avcodec_find_decoder(avStream->codecpar->codec_id);
    stream.codec = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!stream.codec || avcodec_parameters_to_context(stream.codec, avStream->codecpar) < 0) {
        error = "no decoder for the file's " + std::string(avcodec_get_name(avStream->codecpar->codec_id));
        return false;
    }
    // One thread: the player's worker is the thread off the frame loop, and
    // a small video decodes far faster than it plays.
    stream.codec->thread_count = 1;
    // The cast makes the product 64-bit; limits of 1920 and 1080 allow 2073600 pixels.
    stream.codec->max_pixels = static_cast<std::int64_t>(limits_.maxWidth) * limits_.maxHeight;
    const int opened = avcodec_open2(stream.codec, codec, nullptr);
    if (opened < 0) {
        error = "cannot decode the file's " + std::string(codec->name) + ": " + averror(opened);
        return false;
    }
    stream.timeBase = av_q2d(avStream->time_base);
    stream.startPts = avStream->start_time != AV_NOPTS_VALUE ? avStream->start_time : 0;
    return true;
}

// Turns stream ticks into seconds from the stream's start: pts 13312 with start 1024 and a time
// base of 1/12288 gives 1.0. A frame without a time counts as 0.
double MediaDecoder::secondsOf(const Stream& stream, std::int64_t pts) const {
    if (pts == AV_NOPTS_VALUE) return 0.0;
    return static_cast<double>(pts - stream.startPts) * stream.timeBase;
}

// After an interrupt the reason is "stopped", whatever read error it caused on the way. The caller
// may pass the same string as why and error, so the text is copied to failure_ before error is
// written.
MediaDecoder::Step MediaDecoder::fail(const std::string& why, std::string& error) {
    ended_ = true;
    failure_ = interrupted_.load() ? "stopped" : why;
    error = failure_;
    return Step::Error;
}

// A packet is fed only when neither decoder has anything ready. One packet may yield no frame or
// several, so the loop runs until receive() or feed() has a result.
MediaDecoder::Step MediaDecoder::next(DecodedFrame& frame, DecodedSound& sound, std::string& error) {
    if (ended_) {
        error = failure_;
        return failure_.empty() ? Step::End : Step::Error;
    }
    while (true) {
        if (const std::optional<Step> step = receive(frame, sound, error)) return *step;
        if (video_.drained && (!audio_.codec || audio_.drained)) {
            ended_ = true;
            // With 100 frames announced, 99 given out still end normally (99 + 1 is not below
            // 100), while 98 are an error. A count of 0 skips the test.
            if (info_.frameCount > 0 && framesOut_ + kFramesThatMayBeMissing < info_.frameCount) {
                return fail("the video stops after " + std::to_string(framesOut_) + " of its " + std::to_string(info_.frameCount) +
                                " frames: the file is damaged or cut short",
                            error);
            }
            return Step::End;
        }
        if (const std::optional<Step> step = feed(error)) return *step;
    }
}

// The picture decoder is asked first, so results are not sorted by time across picture and sound;
// their seconds place them. nullopt means both decoders want input or are drained.
std::optional<MediaDecoder::Step> MediaDecoder::receive(DecodedFrame& frame, DecodedSound& sound, std::string& error) {
    for (Stream* stream : {&video_, &audio_}) {
        if (!stream->codec || stream->drained) continue;
        const int got = avcodec_receive_frame(stream->codec, decoded_);
        if (got == AVERROR(EAGAIN)) continue;
        if (got == AVERROR_EOF) {
            stream->drained = true;
            continue;
        }
        if (got < 0) return fail("the video does not decode: " + averror(got), error);
        packetsWithoutOutput_ = 0;
        const bool converted = stream == &video_ ? convertPicture(frame, error) : convertSound(sound, error);
        // The converters have copied the data out, so the one reused frame can let go of its
        // buffers.
        av_frame_unref(decoded_);
        if (!converted) return fail(error, error);
        return stream == &video_ ? Step::Frame : Step::Sound;
    }
    return std::nullopt;
}

std::optional<MediaDecoder::Step> MediaDecoder::feed(std::string& error) {
    const int read = av_read_frame(format_, packet_);
    if (read == AVERROR_EOF) {
        // The end: the decoders give what they still hold.
        for (Stream* stream : {&video_, &audio_}) {
            if (stream->codec && !stream->flushed) {
                // A null packet starts draining: the decoder gives out the frames it still holds,
                // then AVERROR_EOF, on which receive() sets drained. The flushed flag keeps it to
                // one per pass.
                avcodec_send_packet(stream->codec, nullptr);
                stream->flushed = true;
            }
        }
        return std::nullopt;
    }
    if (read < 0) return fail(source_->error().empty() ? "the video cannot be read: " + averror(read) : source_->error(), error);
    Stream* stream = packet_->stream_index == video_.index ? &video_ : packet_->stream_index == audio_.index ? &audio_ : nullptr;
    // Read now, because av_packet_unref resets the packet's fields.
    const bool corrupt = (packet_->flags & AV_PKT_FLAG_CORRUPT) != 0;
    int sent = 0;
    if (stream && !corrupt) sent = avcodec_send_packet(stream->codec, packet_);
    av_packet_unref(packet_);
    if (corrupt) return fail("the file is damaged or cut short: a piece of it is missing", error);
    // A sound packet the decoder refuses is skipped, while a refused video packet ends the video.
    if (stream == &video_ && sent < 0 && sent != AVERROR(EAGAIN)) return fail("the video does not decode: " + averror(sent), error);
    // Packets of other streams count too; at a limit of 2000, the 2001st in a row without output
    // fails.
    if (++packetsWithoutOutput_ > limits_.maxPacketsWithoutOutput) return fail("the file gives no frame", error);
    return std::nullopt;
}

bool MediaDecoder::convertPicture(DecodedFrame& frame, std::string& error) {
    const int width = decoded_->width;
    const int height = decoded_->height;
    if (width <= 0 || height <= 0 || width > limits_.maxWidth || height > limits_.maxHeight) {
        error = "a frame of the video is " + std::to_string(width) + "x" + std::to_string(height);
        return false;
    }
    // Same size in and out, so only the pixel format changes. The context is reused until the size
    // or format differs.
    scaler_ = sws_getCachedContext(scaler_, width, height, static_cast<AVPixelFormat>(decoded_->format), width, height,
                                   AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler_) {
        error = "the video's pictures cannot be converted";
        return false;
    }
    // A new image for each frame: the caller shares ownership and may keep earlier ones while
    // decoding goes on.
    auto image = std::make_shared<Image>(width, height);
    std::uint8_t* planes[4] = {image->bytes().data(), nullptr, nullptr, nullptr};
    int strides[4] = {width * 4, 0, 0, 0};
    sws_scale(scaler_, decoded_->data, decoded_->linesize, 0, height, planes, strides);
    // The conversion leaves alpha as it found it in no picture format of a
    // video: every pixel is opaque.
    for (std::size_t i = 3; i < image->bytes().size(); i += 4) image->bytes()[i] = 255;
    frame.seconds = secondsOf(video_, decoded_->best_effort_timestamp);
    frame.image = std::move(image);
    ++framesOut_;
    if (frame.seconds > limits_.maxSeconds) {
        error = "the video runs past " + std::to_string(limits_.maxSeconds) + " s";
        return false;
    }
    return true;
}

bool MediaDecoder::convertSound(DecodedSound& sound, std::string& error) {
    // Built at the first piece of sound and then kept, since it can carry samples over between
    // calls.
    if (!resampler_) {
        AVChannelLayout out{};
        av_channel_layout_default(&out, soundFormat_->channels);
        const int made = swr_alloc_set_opts2(&resampler_, &out, AV_SAMPLE_FMT_S16, soundFormat_->sampleRate,
                                             &audio_.codec->ch_layout, audio_.codec->sample_fmt, audio_.codec->sample_rate, 0,
                                             nullptr);
        av_channel_layout_uninit(&out);
        if (made < 0 || swr_init(resampler_) < 0) {
            error = "the video's sound cannot be converted";
            return false;
        }
    }
    // An upper bound per channel, later cut to what came out. 1024 samples at 48000 Hz give about
    // 941 at 44100, or 1882 values for two channels.
    const int most = swr_get_out_samples(resampler_, decoded_->nb_samples);
    if (most < 0) {
        error = "the video's sound cannot be converted";
        return false;
    }
    sound.samples.assign(static_cast<std::size_t>(most) * static_cast<std::size_t>(soundFormat_->channels), 0);
    std::uint8_t* out[1] = {reinterpret_cast<std::uint8_t*>(sound.samples.data())};
    const int converted = swr_convert(resampler_, out, most, const_cast<const std::uint8_t**>(decoded_->extended_data), decoded_->nb_samples);
    if (converted < 0) {
        error = "the video's sound cannot be converted";
        return false;
    }
    sound.samples.resize(static_cast<std::size_t>(converted) * static_cast<std::size_t>(soundFormat_->channels));
    sound.seconds = secondsOf(audio_, decoded_->best_effort_timestamp);
    return true;
}

// Seeks to the keyframe at or before the start. Without the flush the decoders would stay drained
// and give nothing more. The counters restart because next() checks each pass: a second pass cut
// after 10 frames would otherwise add to the first one's 300. An interrupt is not undone.
bool MediaDecoder::rewind(std::string& error) {
    if (!format_) return false;
    const int sought = av_seek_frame(format_, video_.index, video_.startPts, AVSEEK_FLAG_BACKWARD);
    if (sought < 0) {
        error = "the video cannot go back to its start: " + averror(sought);
        return false;
    }
    for (Stream* stream : {&video_, &audio_}) {
        if (!stream->codec) continue;
        avcodec_flush_buffers(stream->codec);
        stream->flushed = false;
        stream->drained = false;
    }
    framesOut_ = 0;
    packetsWithoutOutput_ = 0;
    ended_ = false;
    failure_.clear();
    return true;
}

}  // namespace engine::video
