/*
 * Encodes drawn frames, with optional sound, into an MP4 file by running the ffmpeg program, and
 * makes simple tunes to go with them. encodeMp4 checks the plan, puts any sound into a temporary
 * WAV file, and has runFfmpeg start the encoder and stream raw frames to its standard input.
 * ffmpeg's messages go to a temporary log, which is read back when the run fails. Both temporary
 * files sit beside the output and are removed after the run, along with the output itself if the
 * run failed.
 */
#include "mp4-encoder/mp4_encoder.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>

// POSIX leaves this declaration to the program. It is handed to ffmpeg so that the child gets the
// same environment.
extern char** environ;

namespace mp4_encoder {
namespace {

// Lowest byte first, whatever the host's own order: 44100 (0xac44) in 4 bytes goes out as 44 ac 00
// 00. At most 4 bytes, as the shift has to stay below 32.
void putLittle(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xff));
}

bool writeWav(const std::filesystem::path& file, const std::vector<std::int16_t>& stereo, int sampleRate, std::string& error) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    const auto dataBytes = static_cast<std::uint32_t>(stereo.size() * sizeof(std::int16_t));
    out.write("RIFF", 4);
    // The size of all that follows this field: 36 bytes of header and the samples. One second at
    // 48000 Hz is 96000 values or 192000 bytes, so 192036 is written here.
    putLittle(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    putLittle(out, 16, 4);
    putLittle(out, 1, 2);  // PCM
    putLittle(out, 2, 2);  // stereo
    putLittle(out, static_cast<std::uint32_t>(sampleRate), 4);
    // Bytes per second. One moment of sound takes 4 bytes, two channels of 2 bytes each, which is
    // also the block size that follows, ahead of the 16 bits per sample.
    putLittle(out, static_cast<std::uint32_t>(sampleRate) * 4, 4);
    putLittle(out, 4, 2);
    putLittle(out, 16, 2);
    out.write("data", 4);
    putLittle(out, dataBytes, 4);
    for (const std::int16_t sample : stereo) putLittle(out, static_cast<std::uint16_t>(sample), 2);
    if (!out) error = "cannot write " + file.string();
    return static_cast<bool>(out);
}

// A file that cannot be opened gives an empty string, which runFfmpeg takes as ffmpeg having said
// nothing.
std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// Writes all of `bytes` to the pipe; false once ffmpeg stopped reading.
bool writeAll(int fd, const std::uint8_t* bytes, std::size_t size) {
    // A pipe may accept just part of the data, so this goes on from where the last write stopped,
    // and a write interrupted by a signal is tried again. A closed reader shows up as an error
    // here because runFfmpeg ignores SIGPIPE meanwhile.
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

std::vector<std::string> arguments(const VideoPlan& plan, const std::filesystem::path& sound, const std::filesystem::path& file) {
    // The order matters, as ffmpeg applies options to the next input or output named. Raw video
    // has no header, so pixel format, size and rate must come before the pipe's -i.
    std::vector<std::string> args = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-y",
                                     "-f", "rawvideo", "-pixel_format", "rgba",
                                     "-video_size", std::to_string(plan.width) + "x" + std::to_string(plan.height),
                                     "-framerate", std::to_string(plan.framesPerSecond), "-i", "pipe:0"};
    if (!sound.empty()) args.insert(args.end(), {"-i", sound.string()});
    // Bit-exact flags keep the build's output the same from one run to the next.
    args.insert(args.end(), {"-c:v", "libx264", "-preset", "medium", "-profile:v", "main", "-pix_fmt", "yuv420p",
                             "-threads", "2", "-g", std::to_string(plan.framesPerSecond), "-fflags", "+bitexact",
                             "-flags:v", "+bitexact", "-map_metadata", "-1"});
    if (!sound.empty()) args.insert(args.end(), {"-c:a", "aac", "-b:a", "96k", "-flags:a", "+bitexact"});
    if (plan.indexFirst) args.insert(args.end(), {"-movflags", "+faststart"});
    args.insert(args.end(), {"-f", "mp4", file.string()});
    return args;
}

// Runs ffmpeg with its standard input from a pipe that `feed` writes; its
// complaints go to `log`.
bool runFfmpeg(const std::vector<std::string>& args, const std::filesystem::path& log,
               const std::function<bool(int)>& feed, std::string& error) {
    int pipeEnds[2];
    // Close-on-exec keeps the write end out of ffmpeg. If the child held a copy, it would wait for
    // its own end of input forever. The copy made on descriptor 0 below does stay open.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    // The pointers borrow from `args`, which must stay unchanged until the spawn; the list has to
    // end in a null pointer.
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, "ffmpeg", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[0]);
    // posix_spawnp returns its error code instead of setting errno.
    if (spawned != 0) {
        ::close(pipeEnds[1]);
        error = std::string("cannot start ffmpeg: ") + std::strerror(spawned);
        return false;
    }
    // A broken pipe (ffmpeg gave up) must end this write with an error, not
    // the program.
    struct sigaction ignore{};
    struct sigaction previous{};
    // Set after the spawn, since a child would inherit an ignored signal. The setting holds for
    // the whole process until it is put back below.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previous);
    // Closing the write end afterwards tells ffmpeg that the film is complete. It has to come
    // before the wait, or both processes would wait for each other.
    const bool fed = feed(pipeEnds[1]);
    ::close(pipeEnds[1]);
    sigaction(SIGPIPE, &previous, nullptr);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A feed that broke off counts as a failure even if ffmpeg exits with 0, as it may have made a
    // shorter film from the frames it got.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !fed) {
        const std::string said = fileText(log);
        // A message set by the feed, such as a frame of the wrong size, is more exact and is kept.
        // The caller should therefore pass in an empty `error`.
        if (error.empty()) error = "ffmpeg failed" + (said.empty() ? std::string() : ": " + said);
        return false;
    }
    return true;
}

}  // namespace

bool encodeMp4(const VideoPlan& plan, const std::filesystem::path& file, std::string& error) {
    // yuv420p stores colour at half the width and height, hence the even sizes.
    if (plan.width <= 0 || plan.height <= 0 || plan.width % 2 != 0 || plan.height % 2 != 0 || plan.frameCount <= 0 ||
        !plan.drawFrame) {
        error = "a video needs frames of an even, positive size";
        return false;
    }
    const std::filesystem::path sound = plan.sound.empty() ? std::filesystem::path() : std::filesystem::path(file.string() + ".wav.tmp");
    const std::filesystem::path log = file.string() + ".log.tmp";
    if (!sound.empty() && !writeWav(sound, plan.sound, plan.sampleRate, error)) return false;
    const bool made = runFfmpeg(arguments(plan, sound, file), log, [&](int pipe) {
        for (int i = 0; i < plan.frameCount; ++i) {
            // Frames are drawn one at a time as the pipe takes them, so a long film needs no more
            // memory than a short one. A wrong size must stop the run: the stream has no frame
            // marks, and every later frame would be shifted.
            const engine::Image frame = plan.drawFrame(i);
            if (frame.width() != plan.width || frame.height() != plan.height) {
                error = "frame " + std::to_string(i) + " is not " + std::to_string(plan.width) + "x" + std::to_string(plan.height);
                return false;
            }
            if (!writeAll(pipe, frame.bytes().data(), frame.bytes().size())) return false;
        }
        return true;
    }, error);
    // Removal errors are dropped so that they neither throw nor change the result.
    std::error_code ignored;
    if (!sound.empty()) std::filesystem::remove(sound, ignored);
    std::filesystem::remove(log, ignored);
    if (!made) std::filesystem::remove(file, ignored);
    return made;
}

// Notes in hertz, one after another and equally long; 0 or less is a rest. The result interleaves
// left and right, as writeWav expects.
std::vector<std::int16_t> tune(const std::vector<double>& notes, double noteSeconds, int sampleRate) {
    const auto perNote = static_cast<std::size_t>(noteSeconds * sampleRate);
    // In samples: 20 ms, or a quarter of a short note. At 44100 Hz a note of 0.25 s has 11025
    // samples and fades over 882 at each end.
    const double fade = std::min(0.02, noteSeconds / 4.0) * sampleRate;
    std::vector<std::int16_t> stereo;
    stereo.reserve(notes.size() * perNote * 2);
    for (const double hertz : notes) {
        for (std::size_t i = 0; i < perNote; ++i) {
            const double t = static_cast<double>(i) / sampleRate;
            // Rises from 0, holds at 1 and falls again. The sine restarts with each note, and
            // without the fades the jump between notes would click.
            const double envelope = std::min({1.0, static_cast<double>(i) / fade, static_cast<double>(perNote - i) / fade});
            const double wave = hertz > 0.0 ? std::sin(2.0 * std::numbers::pi * hertz * t) : 0.0;
            // The peak is 0.3 * 32767, about 9830, well inside 16 bits.
            const auto sample = static_cast<std::int16_t>(std::lround(wave * envelope * 0.3 * 32767.0));
            stereo.push_back(sample);
            stereo.push_back(sample);
        }
    }
    return stereo;
}

}  // namespace mp4_encoder
