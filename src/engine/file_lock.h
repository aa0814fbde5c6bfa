#pragma once

#include <filesystem>

namespace engine {

// An exclusive advisory lock on a file (made if missing), held for the life
// of the object, for data that two processes must not both write: a second
// holder, in this process or another, is refused at once rather than made to
// wait. The system lets the lock go when the process dies, however it dies.
class FileLock {
public:
    explicit FileLock(const std::filesystem::path& file);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace engine
