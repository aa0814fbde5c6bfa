#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// What an archive may unpack to, so that a small download cannot fill the
// disk (a zip bomb). Checked against the sizes the archive declares before
// anything is written, and against the bytes actually unpacked as they come.
struct ZipLimits {
    std::size_t maxEntries = 256;
    std::uint64_t maxEntryBytes = std::uint64_t{16} << 20;
    std::uint64_t maxTotalBytes = std::uint64_t{128} << 20;
};

// Why an archive was refused.
enum class ZipRefusal {
    None,
    Damaged,         // not a zip archive, truncated, a bad checksum, a broken entry
    TooManyEntries,
    EmptyName,
    AbsoluteName,    // starts with '/'
    ClimbsOut,       // a ".." part
    DriveLetter,     // "C:..."
    Backslash,
    NulInName,
    DuplicateName,   // two entries that land on the same path ("a.png", "./a.png")
    Link,            // a symbolic link, by its external attributes
    Device,          // a device, pipe or socket, by its external attributes
    Encrypted,
    EntryTooLarge,   // declared or unpacked beyond maxEntryBytes
    TotalTooLarge,   // declared or unpacked beyond maxTotalBytes
    LongerThanDeclared,
    ThroughLink,     // its path would pass through a link or a file
    WriteFailed,     // the disk refused (full, no permission)
};

// The reason in words, for a log line.
const char* describe(ZipRefusal refusal);

struct ZipExtraction {
    ZipRefusal refusal = ZipRefusal::None;
    // The entry at fault, when one is, and its name as stored (outside text:
    // quote it before it goes into a log).
    std::optional<std::size_t> entry;
    std::string entryName;
    // The library's or the system's own words, when they add anything.
    std::string detail;
    int filesWritten = 0;
    std::uint64_t bytesWritten = 0;

    bool ok() const { return refusal == ZipRefusal::None; }
};

// Unpacks `archive` into `folder`, an existing folder that nothing else
// writes to (a fresh temporary one), keeping each entry's relative path.
// Every entry is checked before the first byte is written: its name, its
// kind and its declared size. A refusal met while writing (a bound passed,
// a path through a link) stops at once; what was written then stays in
// `folder` for the caller to remove. Nothing is ever written outside it, and
// no link, device or executable file is made. With `flushToDisk` each file
// is on the disk before the call returns.
ZipExtraction extractZipSafely(const std::filesystem::path& archive, const std::filesystem::path& folder,
                               const ZipLimits& limits = {}, bool flushToDisk = true);

}  // namespace engine
