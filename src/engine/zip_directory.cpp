/*
 * Lists the raw entry names of a zip archive by parsing its central directory straight from the
 * bytes. The end of the file is read first and searched for the end record, which gives the
 * directory's entry count, size and offset; when a field is at its largest value, the ZIP64 record
 * replaces all three. These claims are checked against the limits and the file size before the
 * directory is read in one piece and its headers are walked one after another. A failed step
 * returns nothing and leaves its reason in `error`.
 */
#include "engine/zip_directory.h"

#include <algorithm>
#include <fstream>

namespace engine {
namespace {

constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t kEntrySignature = 0x02014b50;
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kZip64LocatorSize = 20;
constexpr std::size_t kZip64EndSize = 56;
constexpr std::size_t kEntryHeaderSize = 46;
// The end record may be followed by a comment of up to 65535 bytes.
constexpr std::size_t kLongestTail = kEndSize + 0xffff;
// Far above what 256 entries with long names and extra fields take, and
// small enough to read at once whatever an archive claims.
constexpr std::uint64_t kMostDirectoryBytes = 1 << 20;

// Zip numbers are stored lowest byte first, so the loop starts at the highest: 50 4b 05 06 becomes
// 0x06054b50. The cast keeps bytes from 0x80 up from being sign-extended. The caller makes sure
// that `at + width` stays inside `bytes`.
std::uint64_t little(const std::string& bytes, std::size_t at, int width) {
    std::uint64_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

bool readAt(std::ifstream& in, std::uint64_t offset, std::size_t size, std::string& out) {
    out.assign(size, '\0');
    // A short read leaves the stream in a failed state, in which it can no longer be positioned,
    // so the state is reset before each use.
    in.clear();
    in.seekg(static_cast<std::streamoff>(offset));
    return static_cast<bool>(in.read(out.data(), static_cast<std::streamsize>(size)));
}

struct DirectoryPlace {
    std::uint64_t entries = 0;
    std::uint64_t size = 0;
    std::uint64_t offset = 0;
};

// The end record whose comment runs exactly to the end of the file, searched
// from the back: a comment may itself hold the signature's bytes.
std::optional<std::size_t> findEnd(const std::string& tail) {
    if (tail.size() < kEndSize) return std::nullopt;
    // The decrement in the condition lets the unsigned index reach 0 and stop there: a tail of 22
    // bytes is tried at 0 only.
    for (std::size_t at = tail.size() - kEndSize + 1; at-- > 0;) {
        if (little(tail, at, 4) == kEndSignature && at + kEndSize + little(tail, at + 20, 2) == tail.size()) return at;
    }
    return std::nullopt;
}

}  // namespace

std::optional<ZipDirectory> readZipDirectory(const std::filesystem::path& archive, std::size_t maxEntries,
                                             std::string& error, bool& tooMany) {
    tooMany = false;
    std::ifstream in(archive, std::ios::binary);
    std::error_code ec;
    const std::uint64_t fileSize = std::filesystem::file_size(archive, ec);
    if (!in || ec) {
        error = "cannot read the archive";
        return std::nullopt;
    }
    const std::size_t tailSize = static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, kLongestTail));
    std::string tail;
    if (!readAt(in, fileSize - tailSize, tailSize, tail)) {
        error = "cannot read the end of the archive";
        return std::nullopt;
    }
    const std::optional<std::size_t> end = findEnd(tail);
    if (!end) {
        error = "no end of central directory record";
        return std::nullopt;
    }
    DirectoryPlace place{little(tail, *end + 10, 2), little(tail, *end + 12, 4), little(tail, *end + 16, 4)};
    // Turns the index within the tail into a file position; the ZIP64 locator ends exactly there.
    const std::uint64_t endOffset = fileSize - tailSize + *end;
    // Fields at their largest value say that the ZIP64 record holds the real ones.
    if (place.entries == 0xffff || place.size == 0xffffffff || place.offset == 0xffffffff) {
        std::string locator;
        std::string record;
        // The size test comes first because the unsigned subtraction would wrap in a file with
        // less than 20 bytes before its end record.
        if (endOffset < kZip64LocatorSize || !readAt(in, endOffset - kZip64LocatorSize, kZip64LocatorSize, locator) ||
            little(locator, 0, 4) != kZip64LocatorSignature || !readAt(in, little(locator, 8, 8), kZip64EndSize, record) ||
            little(record, 0, 4) != kZip64EndSignature) {
            error = "a damaged ZIP64 end record";
            return std::nullopt;
        }
        place = {little(record, 32, 8), little(record, 40, 8), little(record, 48, 8)};
    }
    if (place.entries > maxEntries) {
        tooMany = true;
        error = "the archive lists " + std::to_string(place.entries) + " entries";
        return std::nullopt;
    }
    if (place.size > kMostDirectoryBytes) {
        error = "the central directory is larger than " + std::to_string(kMostDirectoryBytes) + " bytes";
        return std::nullopt;
    }
    // Two comparisons instead of a sum, which could wrap: offset 2^64 - 10 and size 20 would add
    // up to 10.
    if (place.offset > fileSize || place.size > fileSize - place.offset) {
        error = "the central directory lies outside the archive";
        return std::nullopt;
    }
    std::string directory;
    if (!readAt(in, place.offset, static_cast<std::size_t>(place.size), directory)) {
        error = "cannot read the central directory";
        return std::nullopt;
    }
    ZipDirectory listed;
    std::size_t at = 0;
    for (std::uint64_t i = 0; i < place.entries; ++i) {
        if (at + kEntryHeaderSize > directory.size() || little(directory, at, 4) != kEntrySignature) {
            error = "a damaged central directory";
            return std::nullopt;
        }
        const std::size_t nameLength = little(directory, at + 28, 2);
        // The name, extra field and comment follow the fixed 46 bytes, so a 9-byte name with 28
        // extra bytes and no comment puts the next header 83 bytes on.
        const std::size_t rest = nameLength + little(directory, at + 30, 2) + little(directory, at + 32, 2);
        if (at + kEntryHeaderSize + rest > directory.size()) {
            error = "a damaged central directory";
            return std::nullopt;
        }
        listed.names.push_back(directory.substr(at + kEntryHeaderSize, nameLength));
        at += kEntryHeaderSize + rest;
    }
    return listed;
}

}  // namespace engine
