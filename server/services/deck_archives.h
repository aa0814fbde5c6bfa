#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

#include "api.h"

namespace scopa::services {

// The downloadable decks' zip archives, GET /decks/<deck>.zip for decks 4
// to 11: the file "<deck>.zip" of one folder, read afresh for every request
// (so a rebuilt archive is served at once), with its length, a strong ETag
// made from its bytes, and one byte range when asked (206, or 416 past its
// end). If-None-Match answers 304; If-Range with another tag gets the whole
// archive. Safe to call from several request threads at once.
class DeckArchives {
public:
    static constexpr int kFirstDeck = 4;
    static constexpr int kLastDeck = 11;
    // Archives longer than this are not served: the game's own bound is lower.
    static constexpr std::uint64_t kMostBytes = std::uint64_t{256} << 20;

    explicit DeckArchives(std::filesystem::path folder) : folder_(std::move(folder)) {}

    const std::filesystem::path& folder() const { return folder_; }
    // The answer to GET `request.path`, which names the deck `deck` (any
    // text after "/decks/" and before ".zip"). Throws ApiError for a deck
    // that is not served.
    ApiResponse serve(const ApiRequest& request, std::string_view deck);

private:
    struct Tagged {
        std::uint64_t size = 0;
        std::filesystem::file_time_type written{};
        std::string etag;
    };
    std::string etagOf(int deck, const std::filesystem::path& file, std::uint64_t size, const std::string& bytes);

    std::filesystem::path folder_;
    std::mutex mutex_;
    std::map<int, Tagged> tags_;
};

}  // namespace scopa::services
