/*
 * Reads a Range header in steps: the unit, the dash, then the numbers on either side. An empty
 * result means Whole, so syntax that can't be read falls back to the full representation, while a
 * well-formed range that selects no byte is Unsatisfiable.
 */
#include "byte_range.h"

#include <algorithm>
#include <charconv>

namespace scopa::services {
namespace {

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

std::optional<std::uint64_t> number(std::string_view text) {
    std::uint64_t value = 0;
    if (text.empty()) return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Signs, trailing characters and numbers beyond 64 bits all give none.
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

RangeAsked parseRange(std::string_view header, std::uint64_t size) {
    constexpr std::string_view kUnit = "bytes=";
    header = trim(header);
    // The length test also makes the indexing in the loop below valid.
    if (header.size() < kUnit.size() || header.find(',') != std::string_view::npos) return {};
    for (std::size_t i = 0; i < kUnit.size(); ++i) {
        const char c = header[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != kUnit[i]) return {};
    }
    const std::string_view spec = trim(header.substr(kUnit.size()));
    const std::size_t dash = spec.find('-');
    if (dash == std::string_view::npos) return {};
    const std::string_view before = trim(spec.substr(0, dash));
    const std::string_view after = trim(spec.substr(dash + 1));
    const RangeAsked unsatisfiable{RangeAsked::Kind::Unsatisfiable, {}};
    if (before.empty()) {
        // The last SUFFIX bytes.
        const std::optional<std::uint64_t> suffix = number(after);
        if (!suffix) return {};
        if (*suffix == 0 || size == 0) return unsatisfiable;
        // With size 1000, "-200" gives 800 to 999, and "-5000" gives 0 to 999 instead of wrapping
        // below zero.
        return {RangeAsked::Kind::Part, {*suffix >= size ? 0 : size - *suffix, size - 1}};
    }
    const std::optional<std::uint64_t> first = number(before);
    if (!first) return {};
    // An empty representation has no last byte, and size - 1 would wrap around; the test against
    // size below then refuses any first.
    std::uint64_t last = size == 0 ? 0 : size - 1;
    if (!after.empty()) {
        const std::optional<std::uint64_t> asked = number(after);
        // A reversed range such as "500-200" is bad syntax, so it is judged on the number asked,
        // before clipping. With size 1000, "900-2000" is clipped to 900 to 999, while "1500-1600"
        // passes here and ends as Unsatisfiable.
        if (!asked || *asked < *first) return {};
        last = std::min(*asked, last);
    }
    if (*first >= size) return unsatisfiable;
    return {RangeAsked::Kind::Part, {*first, last}};
}

}  // namespace scopa::services
