#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "api.h"
#include "served_files.h"

namespace scopa::services {

// The downloadable decks' zip archives, GET /decks/<deck>.zip for decks 4
// to 11: the file "<deck>.zip" of one folder, served as ServedFiles serves a
// file (read afresh for every request, so that a rebuilt archive is served
// at once; one byte range when asked), with a strong ETag made from its
// bytes. If-None-Match naming the tag answers 304; If-Range with another tag
// gets the whole archive. Safe to call from several request threads at once.
class DeckArchives {
public:
    static constexpr int kFirstDeck = 4;
    static constexpr int kLastDeck = 11;

    explicit DeckArchives(std::filesystem::path folder) : files_(std::move(folder)) {}

    const std::filesystem::path& folder() const { return files_.folder(); }
    // The answer for the deck `deck` (the text between "/decks/" and
    // ".zip"). Throws ApiError 404 for a deck that is not served.
    ApiResponse serve(const ApiRequest& request, std::string_view deck);
    // The decks whose archive the folder does not hold now, for a warning
    // at start: a folder named wrongly serves nothing.
    std::vector<int> missingDecks() const;

private:
    struct Tagged {
        std::uint64_t size = 0;
        std::filesystem::file_time_type written{};
        std::string etag;
    };
    std::string etagOf(const std::filesystem::path& file);

    ServedFiles files_;
    std::mutex mutex_;
    std::map<std::filesystem::path, Tagged> tags_;
};

}  // namespace scopa::services
