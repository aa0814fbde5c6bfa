#include "deck_archives.h"

#include <charconv>
#include <fstream>
#include <iterator>

#include "api_error.h"
#include "secrets.h"

namespace scopa::services {
namespace {

std::optional<int> deckNumber(std::string_view text) {
    int deck = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), deck);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return deck;
}

enum class Comparison { Weak, Strong };

// True when an If-None-Match or If-Range value names `etag`, or is "*". A
// weak tag ("W/...") matches only under the weak comparison: If-Range asks
// for the strong one, since its range is joined to bytes already held.
bool names(std::string_view list, const std::string& etag, Comparison comparison) {
    std::size_t from = 0;
    while (from < list.size()) {
        const std::size_t comma = std::min(list.find(',', from), list.size());
        std::string_view tag = list.substr(from, comma - from);
        while (!tag.empty() && tag.front() == ' ') tag.remove_prefix(1);
        while (!tag.empty() && tag.back() == ' ') tag.remove_suffix(1);
        const bool weak = tag.starts_with("W/");
        if (weak) tag.remove_prefix(2);
        if (tag == "*" || (tag == etag && !(weak && comparison == Comparison::Strong))) return true;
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

// Kept while the file's size and time stay the same, so an archive is read
// whole for its tag only after it changes.
std::string DeckArchives::etagOf(const std::filesystem::path& file) {
    std::error_code ec;
    const std::uint64_t size = std::filesystem::file_size(file, ec);
    const auto written = std::filesystem::last_write_time(file, ec);
    std::lock_guard lock(mutex_);
    Tagged& known = tags_[file];
    if (known.etag.empty() || known.size != size || known.written != written) {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (!in.eof() && !in) throw ApiError(500, "cannot read the archive");
        // BLAKE2b of the bytes: the same archive rebuilt keeps its tag.
        const Digest digest = hashSecret(bytes);
        known = {size, written, '"' + hex(digest.data(), 16) + '"'};
    }
    return known.etag;
}

std::vector<int> DeckArchives::missingDecks() const {
    std::vector<int> missing;
    for (int deck = kFirstDeck; deck <= kLastDeck; ++deck) {
        if (!files_.find(std::to_string(deck) + ".zip")) missing.push_back(deck);
    }
    return missing;
}

ApiResponse DeckArchives::serve(const ApiRequest& request, std::string_view deckText) {
    const std::optional<int> deck = deckNumber(deckText);
    // One spelling per deck: "04" and "+4" name no archive.
    if (!deck || *deck < kFirstDeck || *deck > kLastDeck || deckText != std::to_string(*deck)) {
        throw notFound("no deck archive " + request.path + "; decks 4 to 11 are served");
    }
    const std::string name = std::to_string(*deck) + ".zip";
    const std::optional<std::filesystem::path> file = files_.find(name);
    if (!file) throw notFound("this server has no archive of deck " + std::to_string(*deck));
    const std::string etag = etagOf(*file);
    ApiResponse response;
    if (!request.ifNoneMatch.empty() && names(request.ifNoneMatch, etag, Comparison::Weak)) {
        response.status = 304;
        response.contentType = "application/zip";
    } else {
        // A resumed download of an archive that has changed since starts over.
        const bool rangeHolds = request.ifRange.empty() || names(request.ifRange, etag, Comparison::Strong);
        response = files_.serve(name, rangeHolds ? request.range : std::string());
        if (response.status != 416) response.contentType = "application/zip";
    }
    response.headers.emplace_back("ETag", etag);
    response.headers.emplace_back("Cache-Control", "no-cache");
    return response;
}

}  // namespace scopa::services
