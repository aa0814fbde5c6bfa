#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine::video {

// Where a video's bytes come from, as its demuxer reads them: on the video
// worker's thread, which may block in read() until bytes arrive.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to `into.size()` bytes from the current position; 0 at the end of
    // the data, -1 on failure (error() says why).
    virtual int read(std::span<std::uint8_t> into) = 0;
    // Moves to `position`; false when the source cannot go there.
    virtual bool seek(std::int64_t position) = 0;
    virtual std::int64_t position() const = 0;
    // The whole size, when known.
    virtual std::optional<std::int64_t> size() const = 0;
    virtual std::string error() const = 0;
    // Makes a read blocked now, or any later one, fail: the player is going.
    virtual void cancel() {}
};

// Bytes held in memory (a test's or a fuzzer's input), not owned.
class MemoryByteSource final : public ByteSource {
public:
    explicit MemoryByteSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    int read(std::span<std::uint8_t> into) override;
    bool seek(std::int64_t position) override;
    std::int64_t position() const override { return position_; }
    std::optional<std::int64_t> size() const override { return static_cast<std::int64_t>(bytes_.size()); }
    std::string error() const override { return {}; }

private:
    std::span<const std::uint8_t> bytes_;
    std::int64_t position_ = 0;
};

// A local file, read as it is: no protocol of the decoding library ever sees
// the path.
class FileByteSource final : public ByteSource {
public:
    explicit FileByteSource(const std::filesystem::path& file);
    ~FileByteSource() override;
    FileByteSource(const FileByteSource&) = delete;
    FileByteSource& operator=(const FileByteSource&) = delete;

    // False, with error() saying why, when the file cannot be opened.
    bool opened() const { return fd_ >= 0; }
    int read(std::span<std::uint8_t> into) override;
    bool seek(std::int64_t position) override;
    std::int64_t position() const override { return position_; }
    std::optional<std::int64_t> size() const override { return size_; }
    std::string error() const override { return error_; }

private:
    int fd_ = -1;
    std::int64_t position_ = 0;
    std::optional<std::int64_t> size_;
    std::string error_;
};

// A download on its way: the frame loop appends what the web layer hands it
// as it arrives, the worker reads and seeks freely within it, waiting for
// bytes that have not come yet. Everything received is kept, so that a
// demuxer may go back to data it skipped: a file whose index sits at its end
// plays from a server that answers no ranges. Bounded by what the download
// is allowed to bring.
class StreamedByteSource final : public ByteSource {
public:
    // The frame loop's side.
    void append(std::span<const std::uint8_t> bytes);
    // The download ended well; the size is now known.
    void finish();
    void fail(const std::string& error);
    void announceSize(std::int64_t total);
    std::size_t received() const;

    // The worker's side.
    int read(std::span<std::uint8_t> into) override;
    bool seek(std::int64_t position) override;
    std::int64_t position() const override;
    std::optional<std::int64_t> size() const override;
    std::string error() const override;
    void cancel() override;

private:
    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<std::uint8_t> bytes_;
    std::int64_t position_ = 0;
    std::optional<std::int64_t> announced_;
    bool finished_ = false;
    bool cancelled_ = false;
    std::string error_;
};

}  // namespace engine::video
