#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "api.h"

namespace scopa::services {

// The files of one folder, served as they are: the house ads' pictures and
// videos, the sponsor videos and their table. A name is one to three path
// segments of A-Z a-z 0-9 . _ - that start with neither a dot nor a dash,
// so no request can climb out of the folder, reach a hidden file or name a
// link's target outside it; the file must be a regular file inside the
// folder once links are resolved. Byte ranges are served (one range a
// request, `Range: bytes=...`), so that a player may start a video before
// its end has arrived or fetch an index written at its end.
class ServedFiles {
public:
    static constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{64} << 20;

    explicit ServedFiles(std::filesystem::path folder);

    const std::filesystem::path& folder() const { return folder_; }
    // 200 with the file, 206 with the range asked for, 416 for a range that
    // lies past its end; ApiError 404 for a name that is not a file here.
    ApiResponse serve(std::string_view name, std::string_view range) const;
    // The file of `name` when it is one that serve() would send.
    std::optional<std::filesystem::path> find(std::string_view name) const;

    static bool isPlainName(std::string_view name);
    static std::string contentTypeOf(const std::filesystem::path& file);

private:
    std::filesystem::path folder_;
};

// What a "Range" header asks of a file of `size` bytes: the first and last
// byte (inclusive), or none for the whole file. Only a single range of bytes
// is honoured, as RFC 9110 allows; anything else (several ranges, another
// unit, a malformed one) is ignored and the whole file sent.
struct ByteRange {
    std::uint64_t first = 0;
    std::uint64_t last = 0;
};
enum class RangeOutcome { Whole, Part, Unsatisfiable };
RangeOutcome readRange(std::string_view header, std::uint64_t size, ByteRange& range);

}  // namespace scopa::services
