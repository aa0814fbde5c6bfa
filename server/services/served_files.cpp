/*
 * Turns a requested name and Range header into a response holding a file of one folder, or a part
 * of it. serve() has find() check first how the name is spelt, then where it lands once links are
 * resolved. It then checks the size and lets readRange() choose between the whole file, one part
 * and a 416 answer. The bytes go into memory in one piece, so the size limit is applied before
 * they are read. Only the folder's path is kept between calls; the disk is looked at afresh each
 * time.
 */
#include "served_files.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <system_error>

#include "api_error.h"

namespace scopa::services {
namespace {

constexpr int kMaxSegments = 3;
constexpr std::size_t kMaxNameBytes = 200;

// Refusing a leading dot rules out "." and ".."; refusing an empty segment rules out "/a", "a//b"
// and "a/".
bool plainSegment(std::string_view segment) {
    if (segment.empty() || segment.front() == '.' || segment.front() == '-') return false;
    return std::all_of(segment.begin(), segment.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
    });
}

// The whole text must be digits that fit 64 bits: "12x", "-5" and an overflowing number all fail.
bool parseNumber(std::string_view text, std::uint64_t& value) {
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size();
}

std::string readBytes(const std::filesystem::path& file, std::uint64_t first, std::uint64_t count) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(count), '\0');
    in.seekg(static_cast<std::streamoff>(first));
    in.read(bytes.data(), static_cast<std::streamsize>(count));
    // One check covers a failed open, seek or read, and also a file that shrank after its size was
    // taken, since a short read sets the fail state.
    if (!in) throw ApiError(500, "cannot read the file");
    return bytes;
}

}  // namespace

ServedFiles::ServedFiles(std::filesystem::path folder) : folder_(std::move(folder)) {}

bool ServedFiles::isPlainName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameBytes) return false;
    int segments = 0;
    std::size_t from = 0;
    while (true) {
        const std::size_t slash = name.find('/', from);
        const std::string_view segment = name.substr(from, slash == std::string_view::npos ? std::string_view::npos : slash - from);
        // "a/b/c" passes; "a/b/c/d" is refused at its fourth segment.
        if (!plainSegment(segment) || ++segments > kMaxSegments) return false;
        if (slash == std::string_view::npos) return true;
        from = slash + 1;
    }
}

std::string ServedFiles::contentTypeOf(const std::filesystem::path& file) {
    // The comparison is case-sensitive: "x.PNG" is sent as application/octet-stream.
    const std::string extension = file.extension().string();
    if (extension == ".png") return "image/png";
    if (extension == ".mp4") return "video/mp4";
    if (extension == ".json") return "application/json";
    if (extension == ".csv") return "text/csv; charset=utf-8";
    return "application/octet-stream";
}

std::optional<std::filesystem::path> ServedFiles::find(std::string_view name) const {
    if (!isPlainName(name)) return std::nullopt;
    std::error_code error;
    // The root is resolved as well, so that both paths have the same form when compared below.
    const std::filesystem::path root = std::filesystem::canonical(folder_, error);
    if (error) return std::nullopt;
    const std::filesystem::path file = std::filesystem::canonical(root / std::string(name), error);
    if (error || !std::filesystem::is_regular_file(file, error)) return std::nullopt;
    // A link inside the folder may still point out of it.
    const auto [rootEnd, fileAt] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    // Paths are compared element by element, not by character: with the root /srv/ads, the file
    // /srv/ads2/x differs at "ads2" and is refused.
    if (rootEnd != root.end()) return std::nullopt;
    return file;
}

ApiResponse ServedFiles::serve(std::string_view name, std::string_view rangeHeader) const {
    const std::optional<std::filesystem::path> file = find(name);
    if (!file) throw notFound("no such file");
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(*file, error);
    if (error) throw notFound("no such file");
    if (size > kMaxFileBytes) throw ApiError(500, "the file is larger than the server sends");
    ApiResponse response;
    response.contentType = contentTypeOf(*file);
    response.headers.emplace_back("Accept-Ranges", "bytes");
    ByteRange range;
    switch (readRange(rangeHeader, size, range)) {
        case RangeOutcome::Whole: response.body = readBytes(*file, 0, size); break;
        case RangeOutcome::Part:
            response.status = 206;
            // Both ends are inclusive, so 0 to 99 is 100 bytes.
            response.body = readBytes(*file, range.first, range.last - range.first + 1);
            response.headers.emplace_back("Content-Range", "bytes " + std::to_string(range.first) + "-" +
                                                               std::to_string(range.last) + "/" + std::to_string(size));
            break;
        case RangeOutcome::Unsatisfiable:
            response.status = 416;
            // The body is now an error message, so the file's own type no longer fits.
            response.contentType = "application/json";
            response.body = Api::errorBody(416, "the range lies past the end of the file");
            response.headers.emplace_back("Content-Range", "bytes */" + std::to_string(size));
            break;
    }
    return response;
}

// `range` is written only when the result is Part; otherwise the caller's value stays as it was.
RangeOutcome readRange(std::string_view header, std::uint64_t size, ByteRange& range) {
    constexpr std::string_view kUnit = "bytes=";
    if (!header.starts_with(kUnit)) return RangeOutcome::Whole;
    const std::string_view ranges = header.substr(kUnit.size());
    const std::size_t dash = ranges.find('-');
    if (dash == std::string_view::npos || ranges.find(',') != std::string_view::npos) return RangeOutcome::Whole;
    const std::string_view from = ranges.substr(0, dash);
    const std::string_view to = ranges.substr(dash + 1);
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    if (from.empty()) {
        // The last N bytes.
        if (!parseNumber(to, last)) return RangeOutcome::Whole;
        if (last == 0 || size == 0) return RangeOutcome::Unsatisfiable;
        // Of 1000 bytes, "-300" gives 700 to 999, and "-5000" is cut to 0 to 999.
        range = {size - std::min(last, size), size - 1};
        return RangeOutcome::Part;
    }
    if (!parseNumber(from, first)) return RangeOutcome::Whole;
    if (to.empty()) {
        // An empty file would make size - 1 wrap around; with 0 here, the check of `first` below
        // answers Unsatisfiable.
        last = size == 0 ? 0 : size - 1;
    } else if (!parseNumber(to, last) || last < first) {
        return RangeOutcome::Whole;
    }
    if (first >= size) return RangeOutcome::Unsatisfiable;
    // An end past the file is cut back: "900-2000" of 1000 bytes gives 900 to 999. Since first <
    // size, size is at least 1 here.
    range = {first, std::min(last, size - 1)};
    return RangeOutcome::Part;
}

}  // namespace scopa::services
