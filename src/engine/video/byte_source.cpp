/*
 * Feeds a video's demuxer with bytes from memory, a local file or a growing download, behind the
 * same read, seek and size calls. The first two never wait for more data; the streamed one shares
 * its buffer and flags between two threads under one mutex. The frame loop adds bytes or ends the
 * download and signals a condition variable, on which the worker's read sleeps until there is
 * something to return.
 */
#include "engine/video/byte_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine::video {

// With 10 bytes, position 7 and room for 8, this copies 3; the next call gives 0. seek() clamps,
// so the position never passes the size.
int MemoryByteSource::read(std::span<std::uint8_t> into) {
    const auto total = static_cast<std::int64_t>(bytes_.size());
    const auto count = static_cast<std::size_t>(std::clamp<std::int64_t>(total - position_, 0, static_cast<std::int64_t>(into.size())));
    std::copy_n(bytes_.begin() + position_, count, into.begin());
    position_ += static_cast<std::int64_t>(count);
    return static_cast<int>(count);
}

bool MemoryByteSource::seek(std::int64_t position) {
    if (position < 0) return false;
    position_ = std::min(position, static_cast<std::int64_t>(bytes_.size()));
    return true;
}

// Refuses directories and pipes too. A failure leaves fd_ at -1, which read() and seek() test
// first.
FileByteSource::FileByteSource(const std::filesystem::path& file) {
    fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd_ < 0 || ::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        error_ = "cannot read " + file.string() + ": " + (fd_ < 0 ? std::strerror(errno) : "not a file");
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        return;
    }
    size_ = static_cast<std::int64_t>(info.st_size);
}

FileByteSource::~FileByteSource() {
    if (fd_ >= 0) ::close(fd_);
}

int FileByteSource::read(std::span<std::uint8_t> into) {
    if (fd_ < 0) return -1;
    while (true) {
        // pread takes the offset itself, so seek() only stores a number; an offset past the end
        // reads 0 bytes.
        const ssize_t n = ::pread(fd_, into.data(), into.size(), position_);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error_ = std::string("read: ") + std::strerror(errno);
            return -1;
        }
        position_ += n;
        return static_cast<int>(n);
    }
}

bool FileByteSource::seek(std::int64_t position) {
    if (fd_ < 0 || position < 0) return false;
    position_ = position;
    return true;
}

void StreamedByteSource::append(std::span<const std::uint8_t> bytes) {
    {
        std::lock_guard lock(mutex_);
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    }
    // Signalled after the lock is released, so the woken reader does not at once block on the
    // mutex.
    arrived_.notify_all();
}

void StreamedByteSource::finish() {
    {
        std::lock_guard lock(mutex_);
        finished_ = true;
    }
    arrived_.notify_all();
}

void StreamedByteSource::fail(const std::string& error) {
    {
        std::lock_guard lock(mutex_);
        // The first failure is kept. It needs a text, since read() takes an empty one as no
        // failure.
        if (error_.empty()) error_ = error;
    }
    arrived_.notify_all();
}

void StreamedByteSource::announceSize(std::int64_t total) {
    std::lock_guard lock(mutex_);
    announced_ = total;
}

std::size_t StreamedByteSource::received() const {
    std::lock_guard lock(mutex_);
    return bytes_.size();
}

int StreamedByteSource::read(std::span<std::uint8_t> into) {
    std::unique_lock lock(mutex_);
    // Waits for bytes at the position, the end of the download, or its failure.
    arrived_.wait(lock, [&] {
        return cancelled_ || !error_.empty() || finished_ || static_cast<std::int64_t>(bytes_.size()) > position_;
    });
    if (cancelled_) return -1;
    const auto have = static_cast<std::int64_t>(bytes_.size()) - position_;
    // Bytes that came before a failure are still handed out; only past them does read() return -1.
    if (have <= 0) return error_.empty() ? 0 : -1;
    const auto count = static_cast<std::size_t>(std::min<std::int64_t>(have, static_cast<std::int64_t>(into.size())));
    std::copy_n(bytes_.begin() + position_, count, into.begin());
    position_ += static_cast<std::int64_t>(count);
    return static_cast<int>(count);
}

bool StreamedByteSource::seek(std::int64_t position) {
    std::lock_guard lock(mutex_);
    if (position < 0 || cancelled_) return false;
    // A position past what has come is fine: reading there waits for it.
    position_ = position;
    return true;
}

std::int64_t StreamedByteSource::position() const {
    std::lock_guard lock(mutex_);
    return position_;
}

std::optional<std::int64_t> StreamedByteSource::size() const {
    std::lock_guard lock(mutex_);
    // What really arrived outranks the announcement: 800 bytes received of 1000 announced give
    // 800.
    if (finished_) return static_cast<std::int64_t>(bytes_.size());
    return announced_;
}

std::string StreamedByteSource::error() const {
    std::lock_guard lock(mutex_);
    return cancelled_ ? std::string("stopped") : error_;
}

// Final: nothing resets the flag, and read() checks it before looking at bytes already received.
void StreamedByteSource::cancel() {
    {
        std::lock_guard lock(mutex_);
        cancelled_ = true;
    }
    arrived_.notify_all();
}

}  // namespace engine::video
