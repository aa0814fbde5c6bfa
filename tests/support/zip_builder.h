#pragma once

#include <sys/stat.h>
#include <zip.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace scopa::testing {

// One entry of an archive a test makes: its name as stored, its bytes, and
// the Unix file type and permissions its external attributes carry (a link,
// a device), when it has any.
struct ZipEntry {
    std::string name;
    std::string content;
    std::optional<unsigned> unixMode{};
};

inline ZipEntry unixEntry(std::string name, std::string content, unsigned mode) {
    return {std::move(name), std::move(content), mode};
}

// Writes the entries, in order, as a deflated zip archive.
inline void writeZip(const std::filesystem::path& file, const std::vector<ZipEntry>& entries) {
    int code = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) throw std::runtime_error("cannot make " + file.string());
    for (const ZipEntry& entry : entries) {
        zip_source_t* source = zip_source_buffer(archive, entry.content.data(), entry.content.size(), 0);
        const bool folder = !entry.name.empty() && entry.name.back() == '/';
        const zip_int64_t index = folder ? zip_dir_add(archive, entry.name.c_str(), ZIP_FL_ENC_RAW)
                                         : zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_RAW);
        if (folder) zip_source_free(source);
        if (index < 0) throw std::runtime_error("cannot add " + entry.name + ": " + zip_strerror(archive));
        if (entry.unixMode) {
            zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                             static_cast<zip_uint32_t>(*entry.unixMode) << 16);
        }
    }
    if (zip_close(archive) != 0) throw std::runtime_error("cannot write " + file.string());
}

inline std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Replaces every `from` in the archive's bytes with `to`, of the same length:
// a name, in both its local header and the central directory.
inline void patchBytes(const std::filesystem::path& file, std::string_view from, std::string_view to) {
    std::string bytes = readBytes(file);
    for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size())) {
        bytes.replace(at, from.size(), to);
    }
    writeBytes(file, bytes);
}

// Makes the entry `name` declare `size` unpacked bytes, in the central
// directory and its local header alike, whatever it really holds.
inline void declareSize(const std::filesystem::path& file, std::string_view name, std::uint32_t size) {
    std::string bytes = readBytes(file);
    const auto put = [&bytes](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xff);
    };
    const auto get = [&bytes](std::size_t at, int width) {
        std::uint32_t value = 0;
        for (int i = width - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
        return value;
    };
    for (std::size_t at = bytes.find("PK\x01\x02"); at != std::string::npos; at = bytes.find("PK\x01\x02", at + 4)) {
        if (bytes.compare(at + 46, name.size(), name) != 0 || get(at + 28, 2) != name.size()) continue;
        put(at + 24, size);
        put(get(at + 42, 4) + 22, size);
        writeBytes(file, bytes);
        return;
    }
    throw std::runtime_error("no entry " + std::string(name));
}

}  // namespace scopa::testing
