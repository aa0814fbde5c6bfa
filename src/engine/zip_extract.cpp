/*
 * Unpacks a zip archive into an existing folder in two passes, so that bad names, kinds or
 * declared sizes are refused before any file is touched. The raw names from readZipDirectory and
 * libzip's entries are paired by index, and plan turns each pair into a Planned. Writer takes
 * these in archive order, opens each folder from its parent's descriptor and copies the data in
 * chunks, counting what really comes out. The first Failure ends the run and is reported in the
 * ZipExtraction; what was written before it stays on disk.
 */
#include "engine/zip_extract.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/zip_directory.h"

namespace engine {
namespace {

struct Discard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct Close {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using Archive = std::unique_ptr<zip_t, Discard>;
using EntryReader = std::unique_ptr<zip_file_t, Close>;

// A folder's descriptor, closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    // The swap leaves the old descriptor with `other`, which closes it when it is destroyed.
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_;
};

enum class Kind { File, Folder };

// `index` counts both in the directory's names and in libzip's entries. `declared` is 0 for a
// folder.
struct Planned {
    std::size_t index;
    Kind kind;
    std::uint64_t declared;
    // The parts of its path, without "." and empty ones.
    std::vector<std::string> parts;
};

struct Failure {
    ZipRefusal refusal;
    std::string detail{};
};

// An empty name passes here and is refused by plan, which finds no parts in it. Only a single
// letter before the colon counts as a drive: "C:x" is refused, "ab:c" is not.
ZipRefusal checkName(std::string_view name) {
    if (name.find('\0') != std::string_view::npos) return ZipRefusal::NulInName;
    if (name.find('\\') != std::string_view::npos) return ZipRefusal::Backslash;
    if (!name.empty() && name.front() == '/') return ZipRefusal::AbsoluteName;
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (name.size() >= 2 && letter(name[0]) && name[1] == ':') return ZipRefusal::DriveLetter;
    return ZipRefusal::None;
}

// "a//./b/" gives "a" and "b", while ".." is kept for plan to refuse. After a trailing slash
// `from` equals the size, which yields one last empty part and ends the loop.
std::vector<std::string> partsOf(std::string_view name) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    while (from <= name.size()) {
        const std::size_t slash = std::min(name.find('/', from), name.size());
        const std::string_view part = name.substr(from, slash - from);
        if (!part.empty() && part != ".") parts.emplace_back(part);
        from = slash + 1;
    }
    return parts;
}

// The kind an entry's external attributes give it, when they say one: only
// archives made on Unix carry a file type (in the upper 16 bits).
std::optional<ZipRefusal> refusedKind(zip_t* archive, std::size_t index, bool& folder) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return ZipRefusal::Damaged;
    if (system != ZIP_OPSYS_UNIX) return std::nullopt;
    // Attributes of 0xA1FF0000 shift to 0xA1FF, whose type bits 0xA000 mean a symbolic link. A
    // type of 0 leaves `folder` as the caller set it, and a folder type counts even when the name
    // has no trailing slash.
    switch ((attributes >> 16) & S_IFMT) {
        case 0:
        case S_IFREG: return std::nullopt;
        case S_IFDIR: folder = true; return std::nullopt;
        case S_IFLNK: return ZipRefusal::Link;
        default: return ZipRefusal::Device;
    }
}

std::string libraryError(zip_t* archive) { return zip_error_strerror(zip_get_error(archive)); }

// The first pass: every entry's name, kind and declared size, before any
// byte is written.
std::optional<Failure> plan(zip_t* archive, const ZipDirectory& directory, const ZipLimits& limits,
                            std::vector<Planned>& out, std::size_t& at) {
    std::uint64_t total = 0;
    // Every path a file lands on: a second file there would silently replace
    // the first, and which of the two a reader of the archive sees depends on
    // the reader.
    std::set<std::vector<std::string>> files;
    // `at` belongs to the caller, who reads from it which entry was refused.
    for (at = 0; at < directory.names.size(); ++at) {
        const std::string& name = directory.names[at];
        if (const ZipRefusal named = checkName(name); named != ZipRefusal::None) return Failure{named};
        Planned entry{at, Kind::File, 0, partsOf(name)};
        for (const std::string& part : entry.parts) {
            // Refused anywhere in the path, even in "a/../b", which would end up inside the
            // folder.
            if (part == "..") return Failure{ZipRefusal::ClimbsOut};
        }
        // Catches "" and "./". The code below and Writer rely on it: name.back() and parts.back()
        // need something to return.
        if (entry.parts.empty()) return Failure{ZipRefusal::EmptyName};
        bool folder = name.back() == '/';
        if (const auto kind = refusedKind(archive, at, folder)) return Failure{*kind, *kind == ZipRefusal::Damaged ? libraryError(archive) : ""};
        zip_stat_t stat;
        zip_stat_init(&stat);
        // The size must be known, as the bounds below and the count in writeFile are measured
        // against it.
        if (zip_stat_index(archive, at, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) {
            return Failure{ZipRefusal::Damaged, libraryError(archive)};
        }
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) {
            return Failure{ZipRefusal::Encrypted};
        }
        entry.kind = folder ? Kind::Folder : Kind::File;
        // Compared by parts, so "a/b" and "a/./b" collide. Folders may repeat. A file and a folder
        // on the same path pass here, and the second of them fails in Writer with ThroughLink.
        if (!folder && !files.insert(entry.parts).second) return Failure{ZipRefusal::DuplicateName};
        entry.declared = folder ? 0 : stat.size;
        if (entry.declared > limits.maxEntryBytes) return Failure{ZipRefusal::EntryTooLarge, std::to_string(stat.size) + " bytes declared"};
        total += entry.declared;
        if (total > limits.maxTotalBytes) return Failure{ZipRefusal::TotalTooLarge, std::to_string(total) + " bytes declared"};
        out.push_back(std::move(entry));
    }
    return std::nullopt;
}

// The folder `name` inside `parent`, made when missing; refused when the
// name is a link or a file.
std::optional<Failure> enterFolder(const Descriptor& parent, const std::string& name, Descriptor& out) {
    // EEXIST is no failure yet: an earlier entry may have made the folder, but the name may also
    // be a link or a file, which the open below finds out.
    if (::mkdirat(parent.get(), name.c_str(), 0755) != 0 && errno != EEXIST) {
        return Failure{ZipRefusal::WriteFailed, std::strerror(errno)};
    }
    // `out` arrives empty, so the temporary ends up with -1 and closes nothing, and errno still
    // holds openat's reason for the tests below.
    out = Descriptor(::openat(parent.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (out.valid()) return std::nullopt;
    if (errno == ELOOP || errno == ENOTDIR) return Failure{ZipRefusal::ThroughLink};
    return Failure{ZipRefusal::WriteFailed, std::strerror(errno)};
}

// A call may take only part of the data: if 40000 of 65536 bytes are accepted, the loop offers the
// other 25536. One interrupted by a signal is repeated. On false, errno tells the caller why.
bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Keeps references to the root, limits and result, which must outlive it. One Writer serves the
// whole archive: the total in `result_` runs across entries, and the buffer is reused for each.
class Writer {
public:
    Writer(zip_t* archive, const Descriptor& root, const ZipLimits& limits, bool flush, ZipExtraction& result)
        : archive_(archive), root_(root), limits_(limits), flush_(flush), result_(result) {}

    std::optional<Failure> write(const Planned& entry) {
        // Walk down from the root, one folder at a time, never following a link.
        const std::size_t folders = entry.kind == Kind::Folder ? entry.parts.size() : entry.parts.size() - 1;
        Descriptor here;
        // For "a/b/c.txt" the loop opens "a" from the root and "b" from "a", then leaves "c.txt"
        // to writeFile.
        const Descriptor* parent = &root_;
        for (std::size_t i = 0; i < folders; ++i) {
            Descriptor next;
            if (auto failed = enterFolder(*parent, entry.parts[i], next)) return failed;
            // The swap passes the previous folder to `next`, which closes it at the end of this
            // turn, after its child has been opened. `parent` points at the variable `here`, so it
            // now means the child.
            here = std::move(next);
            parent = &here;
        }
        if (entry.kind == Kind::Folder) return std::nullopt;
        return writeFile(entry, *parent);
    }

private:
    std::optional<Failure> writeFile(const Planned& entry, const Descriptor& folder) {
        // An existing regular file of this name is emptied and overwritten; a link in its place is
        // refused, not followed.
        const Descriptor file(::openat(folder.get(), entry.parts.back().c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
        if (!file.valid()) {
            if (errno == ELOOP || errno == EISDIR || errno == ENOTDIR) return Failure{ZipRefusal::ThroughLink};
            return Failure{ZipRefusal::WriteFailed, std::strerror(errno)};
        }
        const EntryReader reader(zip_fopen_index(archive_, entry.index, 0));
        if (!reader) return Failure{ZipRefusal::Damaged, libraryError(archive_)};
        std::uint64_t unpacked = 0;
        while (true) {
            const zip_int64_t got = zip_fread(reader.get(), buffer_.data(), buffer_.size());
            if (got < 0) return Failure{ZipRefusal::Damaged, zip_error_strerror(zip_file_get_error(reader.get()))};
            if (got == 0) break;
            const auto bytes = static_cast<std::uint64_t>(got);
            // Counted and tested before writing, so a chunk that breaks a bound never reaches the
            // file. With 100 bytes declared and an entry bound of 1000, a first chunk of 500 gives
            // LongerThanDeclared and one of 5000 gives EntryTooLarge.
            unpacked += bytes;
            result_.bytesWritten += bytes;
            if (unpacked > limits_.maxEntryBytes) return Failure{ZipRefusal::EntryTooLarge, "more than " + std::to_string(limits_.maxEntryBytes) + " bytes unpacked"};
            if (result_.bytesWritten > limits_.maxTotalBytes) return Failure{ZipRefusal::TotalTooLarge, "more than " + std::to_string(limits_.maxTotalBytes) + " bytes unpacked"};
            if (unpacked > entry.declared) return Failure{ZipRefusal::LongerThanDeclared};
            if (!writeAll(file.get(), buffer_.data(), static_cast<std::size_t>(got))) {
                return Failure{ZipRefusal::WriteFailed, std::strerror(errno)};
            }
        }
        if (unpacked != entry.declared) return Failure{ZipRefusal::Damaged, "shorter than it declares"};
        // Done before the file is counted, so with `flush_` set, a file in filesWritten has been
        // synced.
        if (flush_ && ::fsync(file.get()) != 0) return Failure{ZipRefusal::WriteFailed, std::strerror(errno)};
        ++result_.filesWritten;
        return std::nullopt;
    }

    zip_t* archive_;
    const Descriptor& root_;
    const ZipLimits& limits_;
    bool flush_;
    ZipExtraction& result_;
    std::array<char, 64 * 1024> buffer_{};
};

}  // namespace

const char* describe(ZipRefusal refusal) {
    // Without a default, compilers can warn about an enumerator left out; the return after the
    // switch serves values outside the enumeration.
    switch (refusal) {
        case ZipRefusal::None: return "no fault";
        case ZipRefusal::Damaged: return "the archive is damaged";
        case ZipRefusal::TooManyEntries: return "the archive holds too many entries";
        case ZipRefusal::EmptyName: return "an entry has no name";
        case ZipRefusal::AbsoluteName: return "an entry's name is an absolute path";
        case ZipRefusal::ClimbsOut: return "an entry's name climbs out of the folder with ..";
        case ZipRefusal::DriveLetter: return "an entry's name holds a drive letter";
        case ZipRefusal::Backslash: return "an entry's name holds a backslash";
        case ZipRefusal::NulInName: return "an entry's name holds a NUL byte";
        case ZipRefusal::DuplicateName: return "two entries land on the same path";
        case ZipRefusal::Link: return "an entry is a symbolic link";
        case ZipRefusal::Device: return "an entry is a device, a pipe or a socket";
        case ZipRefusal::Encrypted: return "an entry is encrypted";
        case ZipRefusal::EntryTooLarge: return "an entry unpacks beyond the bound for one entry";
        case ZipRefusal::TotalTooLarge: return "the archive unpacks beyond the bound for all entries";
        case ZipRefusal::LongerThanDeclared: return "an entry unpacks to more than it declares";
        case ZipRefusal::ThroughLink: return "an entry would be written through a link or over a file of another kind";
        case ZipRefusal::WriteFailed: return "an entry cannot be written";
    }
    return "unknown";
}

ZipExtraction extractZipSafely(const std::filesystem::path& archivePath, const std::filesystem::path& folder,
                               const ZipLimits& limits, bool flushToDisk) {
    ZipExtraction result;
    // Fills the shared result, so the counts Writer has made so far go back with the refusal.
    // Callers leave entry and name empty when no single entry is to blame.
    const auto fail = [&result](Failure failure, std::optional<std::size_t> entry, std::string name) {
        result.refusal = failure.refusal;
        result.detail = std::move(failure.detail);
        result.entry = entry;
        result.entryName = std::move(name);
        return result;
    };
    std::string error;
    bool tooMany = false;
    const std::optional<ZipDirectory> directory = readZipDirectory(archivePath, limits.maxEntries, error, tooMany);
    if (!directory) return fail({tooMany ? ZipRefusal::TooManyEntries : ZipRefusal::Damaged, error}, {}, {});

    int code = 0;
    const Archive archive(zip_open(archivePath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!archive) {
        zip_error_t reason;
        zip_error_init_with_code(&reason, code);
        std::string words = zip_error_strerror(&reason);
        zip_error_fini(&reason);
        return fail({ZipRefusal::Damaged, std::move(words)}, {}, {});
    }
    // Names and entries are matched by index from here on, so differing counts, say 3 names and 4
    // entries, could pair a checked name with another entry's data.
    if (zip_get_num_entries(archive.get(), 0) != static_cast<zip_int64_t>(directory->names.size())) {
        return fail({ZipRefusal::Damaged, "the central directory does not agree with itself"}, {}, {});
    }

    std::vector<Planned> entries;
    std::size_t at = 0;
    if (auto refused = plan(archive.get(), *directory, limits, entries, at)) {
        return fail(std::move(*refused), at, directory->names[at]);
    }

    // The folder must already exist; unlike the folders inside it, it is not created.
    const Descriptor root(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!root.valid()) return fail({ZipRefusal::WriteFailed, std::strerror(errno)}, {}, {});
    Writer writer(archive.get(), root, limits, flushToDisk, result);
    for (const Planned& entry : entries) {
        if (auto refused = writer.write(entry)) return fail(std::move(*refused), entry.index, directory->names[entry.index]);
    }
    if (flushToDisk && ::fsync(root.get()) != 0) return fail({ZipRefusal::WriteFailed, std::strerror(errno)}, {}, {});
    return result;
}

}  // namespace engine
