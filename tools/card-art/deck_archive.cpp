/*
 * Writes named byte buffers into one zip file through libzip. The loop only queues entries;
 * zip_close reads the bytes and writes the archive, so `files` must stay unchanged until then, and
 * each failure after opening discards the whole archive.
 */
#include "card-art/deck_archive.h"

#include <sys/stat.h>
#include <zip.h>

namespace card_art {
namespace {

// 2024-01-01 00:00 UTC: any fixed moment keeps archives byte for byte the same.
constexpr time_t kArchiveDate = 1704067200;

}  // namespace

bool writeDeckArchive(const std::filesystem::path& archive, const std::vector<ArchivedFile>& files, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(archive.parent_path(), ec);
    int code = 0;
    // libzip writes to a temporary beside the archive and renames it on close.
    zip_t* zip = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip) {
        zip_error_t reason;
        zip_error_init_with_code(&reason, code);
        error = "cannot make " + archive.string() + ": " + zip_error_strerror(&reason);
        zip_error_fini(&reason);
        return false;
    }
    for (const auto& [name, bytes] : files) {
        // The 0 leaves the bytes with the caller: libzip neither copies nor frees them.
        zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
        const zip_int64_t index = source ? zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // Only a successful zip_file_add takes the source over; after a failure it is still
            // ours to free.
            if (source) zip_source_free(source);
            error = "cannot add " + name + " to " + archive.string() + ": " + zip_strerror(zip);
            zip_discard(zip);
            return false;
        }
        const auto entry = static_cast<zip_uint64_t>(index);
        zip_set_file_compression(zip, entry, ZIP_CM_STORE, 0);
        zip_file_set_mtime(zip, entry, kArchiveDate, 0);
        zip_file_set_external_attributes(zip, entry, 0, ZIP_OPSYS_UNIX, static_cast<zip_uint32_t>(S_IFREG | 0644) << 16);
    }
    if (zip_close(zip) != 0) {
        error = "cannot write " + archive.string() + ": " + zip_strerror(zip);
        // A failed zip_close leaves the handle open, so it still has to be released.
        zip_discard(zip);
        return false;
    }
    return true;
}

}  // namespace card_art
