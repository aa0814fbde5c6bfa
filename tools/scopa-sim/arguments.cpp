/*
 * Checks a subcommand's words against its flag list and turns their text into numbers on request.
 * Arguments::parse does all checks on the flags themselves and stores plain text; the accessors
 * convert it later, so a malformed number shows up only when it is read. The free parsing
 * functions work without an Arguments object, and the accessors use them too.
 */
#include "arguments.h"

#include <algorithm>
#include <charconv>

#include "engine/flag_values.h"

namespace scopa::sim {
namespace {

// The result points into the caller's list, or is null for an unknown name.
const FlagSpec* findSpec(std::span<const FlagSpec> flags, std::string_view name) {
    const auto found = std::ranges::find(flags, name, &FlagSpec::name);
    return found == flags.end() ? nullptr : &*found;
}

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

}  // namespace

Arguments Arguments::parse(std::span<const std::string_view> words, std::span<const FlagSpec> flags) {
    Arguments arguments;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string_view word = words[i];
        const FlagSpec* known = findSpec(flags, word);
        if (known == nullptr) {
            throw UsageError(word.starts_with("-") ? "unknown flag " + std::string(word)
                                                   : "unexpected argument " + quoted(word));
        }
        // Must come before the insertion, since emplace would silently keep the first value.
        if (arguments.has(word)) throw UsageError(std::string(word) + " is given twice");
        if (known->kind == FlagKind::Switch) {
            // The empty text only records that the switch was given.
            arguments.values_.emplace(word, "");
            continue;
        }
        if (i + 1 == words.size()) throw UsageError(std::string(word) + " needs a value");
        // Takes the next word whatever it looks like, so a negative number such as -3 works as a
        // value.
        arguments.values_.emplace(word, words[++i]);
    }
    // Flags may come in any order, so this has to wait until all words are read.
    for (const FlagSpec& expected : flags) {
        if (expected.presence == Presence::Required && !arguments.has(expected.name)) {
            throw UsageError("missing " + std::string(expected.name));
        }
    }
    return arguments;
}

bool Arguments::has(std::string_view flag) const { return values_.contains(flag); }

// The view points into this object's map and must not outlive it.
std::string_view Arguments::text(std::string_view flag) const {
    const auto found = values_.find(flag);
    if (found == values_.end()) throw UsageError("missing " + std::string(flag));
    return found->second;
}

int Arguments::integer(std::string_view flag, int fallback, int min, int max) const {
    // The fallback is not checked against min and max.
    if (!has(flag)) return fallback;
    const int number = parseInteger(text(flag), flag);
    if (number < min || number > max) {
        throw UsageError(std::string(flag) + ": " + std::to_string(number) + " is not from " + std::to_string(min) +
                         " to " + std::to_string(max));
    }
    return number;
}

std::vector<int> Arguments::integerList(std::string_view flag) const { return parseIntegerList(text(flag), flag); }

int parseInteger(std::string_view text, std::string_view what) {
    int number = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    if (error == std::errc::result_out_of_range) throw UsageError(std::string(what) + ": " + quoted(text) + " is too large");
    // The end check refuses trailing characters: "12x" converts to 12 but stops at the x.
    if (text.empty() || error != std::errc{} || stop != end) {
        throw UsageError(std::string(what) + ": " + quoted(text) + " is not a whole number");
    }
    return number;
}

std::vector<int> parseIntegerList(std::string_view text, std::string_view what) {
    std::vector<int> numbers;
    // Without this, the loop would hand an empty piece to parseInteger, which throws. For that
    // reason "1,,2" and "1," are refused.
    if (text.empty()) return numbers;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        // On the last piece `comma` is npos, and substr cuts the huge length at the end of the
        // text. "3,14" gives 3, then 14 from position 2.
        numbers.push_back(parseInteger(text.substr(start, comma - start), what));
        if (comma == std::string_view::npos) return numbers;
        start = comma + 1;
    }
}

double parseReal(std::string_view text, std::string_view what, double min, double max) {
    // flagNumber takes the name before the text, the reverse of this function.
    return engine::flagNumber<UsageError>(what, text, min, max);
}

}  // namespace scopa::sim
