/*
 * Reads a folder's manifest into a catalogue of banners, interstitials and rewarded videos, and
 * gives up with an AdCatalogueError at the first thing wrong, so a caller never gets a partly
 * filled catalogue. Each item of a list is wrapped in an Entry, which checks the fields and puts
 * the item's place in its messages. A file an item names must also be found among the folder's
 * served files.
 */
#include "ad_catalogue.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "served_files.h"

namespace scopa::services {
namespace {

using Json = nlohmann::json;

constexpr int kMaxSide = 4096;
constexpr double kMaxVideoSeconds = 120.0;
constexpr int kMaxWaitSeconds = 30;

// Refers to an item inside the parsed manifest without copying it, so it must not outlive the
// manifest. The text in where, such as "banner 0", opens its error messages.
struct Entry {
    const Json& json;
    std::string where;

    const Json& field(const char* name) const {
        const auto it = json.find(name);
        if (it == json.end()) throw AdCatalogueError(where + " has no " + name);
        return *it;
    }
    std::string text(const char* name) const {
        const Json& value = field(name);
        // The type is tested first because get<std::string>() on another type throws the JSON
        // library's own exception, not an AdCatalogueError.
        if (!value.is_string() || value.get<std::string>().empty()) throw AdCatalogueError(where + ": " + name + " must be a text");
        return value.get<std::string>();
    }
    int whole(const char* name, int least, int most) const {
        const Json& value = field(name);
        // Compared as long long before narrowing: 4294967297 read straight into a 32-bit int could
        // turn into 1 and pass. A number written as 320.0 is refused, since the library parses it
        // as floating point.
        if (!value.is_number_integer() || value.get<long long>() < least || value.get<long long>() > most) {
            throw AdCatalogueError(where + ": " + name + " must be a whole number from " + std::to_string(least) + " to " +
                                   std::to_string(most));
        }
        return value.get<int>();
    }
    double number(const char* name, double least, double most) const {
        const Json& value = field(name);
        // Takes whole numbers as well, so both 15 and 15.5 will do.
        if (!value.is_number() || value.get<double>() < least || value.get<double>() > most) {
            throw AdCatalogueError(where + ": " + name + " must be a number from " + std::to_string(least) + " to " +
                                   std::to_string(most));
        }
        return value.get<double>();
    }
    std::string file(const ServedFiles& folder) const {
        const std::string name = text("file");
        if (!folder.find(name)) throw AdCatalogueError(where + ": " + name + " is not a file of " + folder.folder().string());
        return name;
    }
};

// Returns a reference into the manifest, which must stay alive while the list is walked. A missing
// list and an empty one are refused alike.
const Json& list(const Json& manifest, const char* name) {
    const auto it = manifest.find(name);
    if (it == manifest.end() || !it->is_array() || it->empty()) {
        throw AdCatalogueError(std::string(AdCatalogue::kManifest) + " must list at least one of its " + name);
    }
    return *it;
}

}  // namespace

AdCatalogue AdCatalogue::load(const std::filesystem::path& folder) {
    const std::filesystem::path manifestFile = folder / kManifest;
    std::ifstream in(manifestFile);
    if (!in) throw AdCatalogueError("cannot read " + manifestFile.string());
    // With exceptions turned off, malformed text gives a discarded value; that is not an object,
    // so the next check catches it.
    const Json manifest = Json::parse(in, nullptr, false);
    if (!manifest.is_object()) throw AdCatalogueError(manifestFile.string() + " is not a JSON object");
    const ServedFiles files(folder);
    AdCatalogue catalogue;
    int i = 0;
    for (const Json& item : list(manifest, "banners")) {
        // Items are counted from 0 in manifest order, so the second is "banner 1".
        const Entry entry{item, "banner " + std::to_string(i++)};
        // Values go to the members by position; width and height are both int, so swapping them
        // would still compile.
        catalogue.banners.push_back({entry.file(files), entry.whole("width", 1, kMaxSide), entry.whole("height", 1, kMaxSide),
                                     entry.text("name")});
    }
    i = 0;
    for (const Json& item : list(manifest, "interstitials")) {
        const Entry entry{item, "interstitial " + std::to_string(i++)};
        // The shortest wait may be 0, unlike the sides, which start at 1.
        catalogue.interstitials.push_back({entry.file(files), entry.whole("width", 1, kMaxSide),
                                           entry.whole("height", 1, kMaxSide), entry.whole("min_seconds", 0, kMaxWaitSeconds),
                                           entry.text("name")});
    }
    i = 0;
    for (const Json& item : list(manifest, "rewarded")) {
        const Entry entry{item, "rewarded video " + std::to_string(i++)};
        catalogue.rewarded.push_back({entry.file(files), entry.number("seconds", 0.1, kMaxVideoSeconds), entry.text("name")});
    }
    return catalogue;
}

}  // namespace scopa::services
