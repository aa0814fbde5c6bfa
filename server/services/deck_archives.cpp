#include "deck_archives.h"

#include <charconv>
#include <fstream>

#include "api_error.h"
#include "byte_range.h"
#include "secrets.h"

namespace scopa::services {
namespace {

std::optional<int> deckNumber(std::string_view text) {
    int deck = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), deck);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || text.front() == '+') return std::nullopt;
    return deck;
}

// True when an If-None-Match or If-Range list names `etag` (or is "*").
bool names(std::string_view list, const std::string& etag) {
    if (list.find('*') != std::string_view::npos && list.find('"') == std::string_view::npos) return true;
    std::size_t from = 0;
    while (from < list.size()) {
        const std::size_t comma = std::min(list.find(',', from), list.size());
        std::string_view tag = list.substr(from, comma - from);
        while (!tag.empty() && tag.front() == ' ') tag.remove_prefix(1);
        while (!tag.empty() && tag.back() == ' ') tag.remove_suffix(1);
        if (tag.starts_with("W/")) tag.remove_prefix(2);  // a weak tag compares by its text
        if (tag == etag) return true;
        from = comma + 1;
    }
    return false;
}

std::string hex(const std::uint8_t* bytes, std::size_t count) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 0xf];
    }
    return out;
}

}  // namespace

std::string DeckArchives::etagOf(int deck, const std::filesystem::path& file, std::uint64_t size, const std::string& bytes) {
    std::error_code ec;
    const auto written = std::filesystem::last_write_time(file, ec);
    std::lock_guard lock(mutex_);
    Tagged& known = tags_[deck];
    if (known.etag.empty() || known.size != size || known.written != written) {
        // BLAKE2b of the bytes: the same archive rebuilt keeps its tag.
        const Digest digest = hashSecret(bytes);
        known = {size, written, '"' + hex(digest.data(), 16) + '"'};
    }
    return known.etag;
}

ApiResponse DeckArchives::serve(const ApiRequest& request, std::string_view deckText) {
    const std::optional<int> deck = deckNumber(deckText);
    if (!deck || *deck < kFirstDeck || *deck > kLastDeck) throw notFound("no deck archive " + request.path + "; decks 4 to 11 are served");
    const std::filesystem::path file = folder_ / (std::to_string(*deck) + ".zip");
    std::ifstream in(file, std::ios::binary);
    std::error_code ec;
    const std::uint64_t size = std::filesystem::file_size(file, ec);
    if (!in || ec) throw notFound("this server has no archive of deck " + std::to_string(*deck));
    if (size > kMostBytes) throw ApiError(500, "the archive of deck " + std::to_string(*deck) + " is too large to serve");
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) throw ApiError(500, "cannot read the archive of deck " + std::to_string(*deck));
    const std::string etag = etagOf(*deck, file, size, bytes);

    ApiResponse response;
    response.contentType = "application/zip";
    response.headers = {{"ETag", etag}, {"Accept-Ranges", "bytes"}, {"Cache-Control", "no-cache"}};
    if (!request.ifNoneMatch.empty() && names(request.ifNoneMatch, etag)) {
        response.status = 304;
        return response;
    }
    const bool rangeHolds = request.ifRange.empty() || names(request.ifRange, etag);
    const RangeAsked asked = rangeHolds ? parseRange(request.range, size) : RangeAsked{};
    switch (asked.kind) {
        case RangeAsked::Kind::Whole: response.body = std::move(bytes); break;
        case RangeAsked::Kind::Part:
            response.status = 206;
            response.headers.emplace_back("Content-Range", "bytes " + std::to_string(asked.range.first) + "-" +
                                                               std::to_string(asked.range.last) + "/" + std::to_string(size));
            response.body = bytes.substr(static_cast<std::size_t>(asked.range.first), static_cast<std::size_t>(asked.range.length()));
            break;
        case RangeAsked::Kind::Unsatisfiable:
            response.status = 416;
            response.headers.emplace_back("Content-Range", "bytes */" + std::to_string(size));
            break;
    }
    return response;
}

}  // namespace scopa::services
