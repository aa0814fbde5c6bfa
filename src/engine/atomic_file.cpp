#include "engine/atomic_file.h"

#include <fcntl.h>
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

bool syncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

}  // namespace

bool writeFileAtomically(const std::filesystem::path& file, std::string_view contents,
                         std::string& error) {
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
    std::string hiddenName = ".";  // built step by step: GCC 12 misreads "." + name at -O3 (-Wrestrict)
    hiddenName += file.filename().string();
    hiddenName += ".XXXXXX";
    const std::string pattern = (folder / hiddenName).string();
    std::vector<char> tempName(pattern.begin(), pattern.end());
    tempName.push_back('\0');
    int fd = ::mkostemp(tempName.data(), O_CLOEXEC);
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
    if (::fsync(fd) != 0) return fail("cannot flush", temp);
    const int closing = fd;
    fd = -1;
    if (::close(closing) != 0) return fail("cannot close", temp);
    if (::rename(temp.c_str(), file.c_str()) != 0) return fail("cannot rename over", file);
    if (!syncFolder(folder)) {
        // The new file is already in place; only its durability across a power
        // loss is in doubt, which the caller should hear about.
        error = describeErrno("cannot flush folder", folder);
        return false;
    }
    return true;
}

}  // namespace engine
