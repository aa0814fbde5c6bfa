/*
 * Replaces a folder as a whole: the caller fills a fresh folder made beside the target, then
 * replaceFolder() swaps the two and deletes the old contents. Working names share a prefix built
 * from the target's name, by which removeFoldersLeftBeside() finds those an interrupted run left.
 */
#include "engine/folder_swap.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "engine/atomic_file.h"

namespace engine {
namespace {

constexpr std::size_t kSuffixLength = 6;  // mkdtemp's XXXXXX

// For "data/levels" this is ".levels.", and a folder made from it is called, say,
// ".levels.a1B2c3".
std::string prefixFor(const std::filesystem::path& target) {
    std::string prefix = ".";
    prefix += target.filename().string();
    prefix += '.';
    return prefix;
}

std::filesystem::path folderOf(const std::filesystem::path& target) {
    return target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
}

}  // namespace

std::filesystem::path makeFolderBeside(const std::filesystem::path& target, std::string& error) {
    std::string pattern = (folderOf(target) / (prefixFor(target) + "XXXXXX")).string();
    // mkdtemp writes the name it chose over the X's, so it needs a writable buffer that ends in a
    // null.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr) {
        error = "cannot make a folder beside " + target.string() + ": " + std::strerror(errno);
        return {};
    }
    return std::filesystem::path(name.data());
}

bool replaceFolder(const std::filesystem::path& fresh, const std::filesystem::path& target, std::string& error,
                   bool flushToDisk) {
    std::error_code ec;
    std::filesystem::path old = fresh;  // after the exchange it holds what the target held
    if (::renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0) {
        // EINVAL and ENOSYS mean the exchange is not supported, ENOENT that a path is missing;
        // other errors end here with both folders where they were.
        if (errno != EINVAL && errno != ENOSYS && errno != ENOENT) {
            error = "cannot put " + fresh.string() + " in place of " + target.string() + ": " + std::strerror(errno);
            return false;
        }
        // No exchange here, or no target yet: the target aside, then the fresh one in.
        old = makeFolderBeside(target, error);
        if (old.empty()) return false;
        // Only the unique name is wanted: the empty folder goes so that the target can move there.
        std::filesystem::remove(old, ec);
        std::filesystem::rename(target, old, ec);
        if (ec && ec != std::errc::no_such_file_or_directory) {
            error = "cannot move " + target.string() + " aside: " + ec.message();
            return false;
        }
        std::filesystem::rename(fresh, target, ec);
        if (ec) {
            error = "cannot put " + fresh.string() + " in place of " + target.string() + ": " + ec.message();
            std::error_code ignored;
            // Puts the old folder back under the target's name; `error` already holds the reason
            // to report.
            std::filesystem::rename(old, target, ignored);
            return false;
        }
    }
    // Past the rename the folders have traded places whatever follows: a
    // flush that fails only leaves the exchange to the system's own time.
    if (flushToDisk) syncFolder(folderOf(target));
    // A failure is ignored, as the new folder is already in place.
    std::filesystem::remove_all(old, ec);
    return true;
}

// Also matches a folder still being filled, so no replacement of this target may be under way.
int removeFoldersLeftBeside(const std::filesystem::path& target) {
    const std::string prefix = prefixFor(target);
    std::error_code ec;
    std::vector<std::filesystem::path> left;
    for (const auto& entry : std::filesystem::directory_iterator(folderOf(target), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() == prefix.size() + kSuffixLength && name.starts_with(prefix) && entry.is_directory(ec)) {
            // Collected first, because deleting during the walk leaves it unspecified what the
            // iterator still visits.
            left.push_back(entry.path());
        }
    }
    int removed = 0;
    for (const auto& folder : left) removed += std::filesystem::remove_all(folder, ec) > 0 ? 1 : 0;
    return removed;
}

}  // namespace engine
