#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// The entry names of a zip archive's central directory, byte for byte as
// they are stored. A zip library hands names back as C strings, which cannot
// show a NUL inside a name (libzip turns it into a blank); this reads them
// raw, so that such a name can be refused. Only the end record (plain or
// ZIP64) and the directory itself are read, `maxEntries` names at most.
struct ZipDirectory {
    std::vector<std::string> names;
};

// None, with the reason in `error`, when the end record or the directory
// cannot be found or read, or the directory lists more than `maxEntries`
// entries (then `tooMany` is set).
std::optional<ZipDirectory> readZipDirectory(const std::filesystem::path& archive, std::size_t maxEntries,
                                             std::string& error, bool& tooMany);

}  // namespace engine
