#include "engine/atomic_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

namespace engine {
namespace {

std::string describeErrno(const char* what, const std::filesystem::path& path) {
    return std::string(what) + ' ' + path.string() + ": " + std::strerror(errno);
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::string temporaryPrefix(const std::filesystem::path& file) {
    std::string prefix = ".";  // built step by step: GCC 12 misreads "." + name at -O3 (-Wrestrict)
    prefix += file.filename().string();
    prefix += '.';
    return prefix;
}

// mkstemp's six characters after the prefix.
constexpr std::size_t kTemporarySuffixLength = 6;

// Makes the temporary and locks it. A cleaner may find it between the two and
// remove it, taking it for abandoned; then the name is gone and another is made.
int makeLockedTemporary(const std::filesystem::path& folder, const std::filesystem::path& file,
                        std::vector<char>& name) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::string pattern = (folder / (temporaryPrefix(file) + "XXXXXX")).string();
        name.assign(pattern.begin(), pattern.end());
        name.push_back('\0');
        const int fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0) return -1;
        struct stat status {};
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &status) == 0 && status.st_nlink > 0) return fd;
        ::close(fd);
    }
    errno = EAGAIN;
    return -1;
}

}  // namespace

bool syncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

int removeAbandonedTemporaries(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    const std::string prefix = temporaryPrefix(file);
    std::error_code ec;
    std::vector<std::filesystem::path> candidates;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() == prefix.size() + kTemporarySuffixLength && name.compare(0, prefix.size(), prefix) == 0) {
            candidates.push_back(entry.path());
        }
    }
    int removed = 0;
    for (const auto& path : candidates) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue;
        // A writer that is alive holds the lock; one that died let it go.
        struct stat held {}, named {};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
            held.st_ino == named.st_ino && held.st_dev == named.st_dev && ::unlink(path.c_str()) == 0) {
            ++removed;
        }
        ::close(fd);
    }
    return removed;
}

bool writeFileAtomically(const std::filesystem::path& file, std::string_view contents,
                         std::string& error, bool flushToDisk) {
    const std::filesystem::path folder =
        file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = "cannot create folder " + folder.string() + ": " + ec.message();
        return false;
    }

    // mkstemp picks a name no other writer uses, so two devices saving into one
    // folder never write into each other's temporary.
    std::vector<char> tempName;
    int fd = makeLockedTemporary(folder, file, tempName);
    if (fd < 0) {
        error = describeErrno("cannot create a temporary beside", file);
        return false;
    }
    const std::filesystem::path temp(tempName.data());

    // The reason is taken from errno before close and unlink can change it.
    const auto fail = [&](const char* what, const std::filesystem::path& path) {
        error = describeErrno(what, path);
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        return false;
    };
    if (!writeAll(fd, contents)) return fail("cannot write", temp);
    if (flushToDisk && ::fsync(fd) != 0) return fail("cannot flush", temp);
    const int closing = fd;
    fd = -1;
    if (::close(closing) != 0) return fail("cannot close", temp);
    if (::rename(temp.c_str(), file.c_str()) != 0) return fail("cannot rename over", file);
    if (flushToDisk && !syncFolder(folder)) {
        // The new file is already in place; only its durability across a power
        // loss is in doubt, which the caller should hear about.
        error = describeErrno("cannot flush folder", folder);
        return false;
    }
    return true;
}

}  // namespace engine
