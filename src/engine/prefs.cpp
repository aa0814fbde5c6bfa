/*
 * Keeps typed values in a map that is filled from a JSON file on first access and written back
 * whole by save(). Reads and writes alike reach the map through values(), which triggers the load.
 * Loading is all or nothing: one entry that decodeValue rejects sends the entire file aside and
 * leaves the map empty. Changes set a dirty flag that only a successful save clears, and the
 * destructor saves if it is still set.
 */
#include "engine/prefs.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/atomic_file.h"

namespace engine {
namespace {

using json = nlohmann::json;
// These tags are part of the file format: save() writes them and decodeValue matches them, so
// renaming one would make existing files count as malformed.
constexpr const char* kInt = "int";
constexpr const char* kFloat = "float";
constexpr const char* kString = "string";

using Value = Prefs::Value;

// Turns one {"type": value} object into a Value, or nothing if its shape, tag or range is wrong.
// {"int": 3000000000} is rejected rather than wrapped, because it exceeds the largest int.
std::optional<Value> decodeValue(const json& entry) {
    if (!entry.is_object() || entry.size() != 1) return std::nullopt;
    const auto only = entry.begin();
    const std::string& type = only.key();
    const json& raw = only.value();
    // The unsigned case goes first because the library's is_number_integer is true for unsigned
    // numbers too, and a huge one read as int64 would wrap to a negative.
    if (type == kInt && raw.is_number_unsigned()) {
        const auto number = raw.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
        return Value(static_cast<int>(number));
    }
    if (type == kInt && raw.is_number_integer()) {
        const auto number = raw.get<std::int64_t>();
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
            return std::nullopt;
        }
        return Value(static_cast<int>(number));
    }
    // A hand-edited file may well say {"float": 1}, so any JSON number will do,
    // as long as it fits a float (converting one that does not is undefined).
    if (type == kFloat && raw.is_number()) {
        const auto number = raw.get<double>();
        // 1e39 is finite as a double but above the float maximum of about 3.4e38, so it is refused
        // here.
        if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max()) {
            return std::nullopt;
        }
        return Value(static_cast<float>(number));
    }
    if (type == kString && raw.is_string()) return Value(raw.get<std::string>());
    return std::nullopt;
}

// The shortest decimal that reads back as the same float, so the file shows
// 0.1 rather than the 0.10000000149011612 a plain widening to double prints.
double shortestDecimal(float value) {
    char text[32];
    // to_chars adds no terminator, so its returned pointer marks the end of the text to parse. For
    // 0.1f the text is "0.1", which parses to the double nearest 0.1.
    const auto written = std::to_chars(std::begin(text), std::end(text), value);
    double widened = value;
    std::from_chars(std::begin(text), written.ptr, widened);
    return widened;
}

std::string unixSecondsNow() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

}  // namespace

Prefs::Prefs(std::filesystem::path file, Log& log, bool durable)
    : file_(std::move(file)), log_(log), durable_(durable) {}

// A save that failed earlier left the flag set, so it is tried once more here. Saving may log, so
// the Log must outlive this object.
Prefs::~Prefs() {
    if (dirty_) save();
}

Prefs::Values& Prefs::values() const {
    if (!loaded_) load();
    return values_;
}

void Prefs::load() const {
    // Set before any early return, so a missing or rejected file counts as loaded and is not
    // examined again on every access.
    loaded_ = true;
    // Saves cut short by a killed process leave their temporaries behind.
    if (const int removed = removeAbandonedTemporaries(file_); removed > 0) {
        log_.info("prefs: removed " + std::to_string(removed) + " temporaries of interrupted saves");
    }
    std::error_code ec;
    // No file is the normal first run, so nothing is logged.
    if (!std::filesystem::exists(file_, ec)) return;

    std::ifstream in(file_, std::ios::binary);
    if (!in.is_open()) return moveAside("cannot be opened");
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const json document = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (document.is_discarded()) return moveAside("is not valid JSON");
    if (!document.is_object()) return moveAside("does not hold a JSON object");

    // Entries collect in a local map, so a malformed one halfway through leaves values_ empty
    // rather than partly filled.
    Values loaded;
    for (const auto& [key, entry] : document.items()) {
        auto value = decodeValue(entry);
        if (!value) return moveAside("has a malformed value for key \"" + key + "\"");
        loaded.emplace(key, std::move(*value));
    }
    values_ = std::move(loaded);
}

// Renames the bad file with the time and, if that name is taken, a counter: ".corrupt-1700000000",
// then ".corrupt-1700000000-2", then "-3". Callers return straight after, with values_ still
// empty.
void Prefs::moveAside(const std::string& reason) const {
    // Two corrupt files within one second must not overwrite each other's copy.
    const std::string stem = file_.string() + ".corrupt-" + unixSecondsNow();
    std::filesystem::path aside = stem;
    std::error_code ec;
    for (int copy = 2; std::filesystem::exists(aside, ec); ++copy) {
        aside = stem + "-" + std::to_string(copy);
    }
    std::filesystem::rename(file_, aside, ec);
    if (ec) {
        log_.error("prefs: " + file_.string() + " " + reason + " and cannot be moved aside (" +
                   ec.message() + "); starting with empty preferences");
    } else {
        log_.error("prefs: " + file_.string() + " " + reason + "; moved aside to " + aside.string() +
                   ", starting with empty preferences");
    }
}

// Uses find rather than operator[], which would insert an empty entry that the next save writes
// out. There is no conversion between types: a stored int 1 read through getFloat gives the
// default.
template <typename T>
T Prefs::get(const std::string& key, T def) const {
    const auto& all = values();
    const auto found = all.find(key);
    if (found == all.end()) return def;
    if (const T* value = std::get_if<T>(&found->second)) return *value;
    return def;
}

int Prefs::getInt(const std::string& key, int def) const { return get<int>(key, def); }

float Prefs::getFloat(const std::string& key, float def) const { return get<float>(key, def); }

std::string Prefs::getString(const std::string& key, std::string def) const {
    return get<std::string>(key, std::move(def));
}

void Prefs::setInt(const std::string& key, int value) {
    values()[key] = value;
    dirty_ = true;
}

void Prefs::setFloat(const std::string& key, float value) {
    // The JSON library writes NaN and infinity as null, which decodeValue rejects, so one such
    // value would cost the whole file at the next load.
    if (!std::isfinite(value)) {
        log_.warning("prefs: refused a non-finite value for key \"" + key + "\"");
        return;
    }
    values()[key] = value;
    dirty_ = true;
}

void Prefs::setString(const std::string& key, std::string value) {
    values()[key] = std::move(value);
    dirty_ = true;
}

bool Prefs::hasKey(const std::string& key) const { return values().contains(key); }

void Prefs::deleteKey(const std::string& key) {
    // Deleting an absent key changes nothing and so causes no write at shutdown.
    if (values().erase(key) > 0) dirty_ = true;
}

void Prefs::deleteAll() {
    values().clear();
    dirty_ = true;
}

// Writes whether or not anything changed. Going through values() loads an unread file first, so
// its stored keys are kept.
bool Prefs::save() {
    // Starting from an explicit object makes empty preferences save as {}; a default json value
    // would save as null, which load() refuses.
    json document = json::object();
    for (const auto& [key, value] : values()) {
        if (const int* number = std::get_if<int>(&value)) {
            // The double braces matter: a list holding one string-keyed pair becomes an object,
            // here {"int": n}.
            document[key] = {{kInt, *number}};
        } else if (const float* real = std::get_if<float>(&value)) {
            document[key] = {{kFloat, shortestDecimal(*real)}};
        } else {
            document[key] = {{kString, std::get<std::string>(value)}};
        }
    }
    // Names from the social network may carry broken UTF-8; replacing those
    // bytes loses a character, while refusing them would lose every value.
    const std::string text =
        document.dump(2, ' ', /*ensure_ascii=*/false, json::error_handler_t::replace) + '\n';

    std::string error;
    if (!writeFileAtomically(file_, text, error, durable_)) {
        log_.error("prefs: cannot save: " + error);
        return false;
    }
    // Reached only once the write has succeeded, so after a failure the destructor still tries
    // again.
    dirty_ = false;
    return true;
}

}  // namespace engine
