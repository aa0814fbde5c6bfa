#pragma once

#include <charconv>
#include <optional>
#include <string_view>

namespace engine {

// The number the whole text spells, within [min, max]; nothing for anything
// else (trailing characters, no digits, out of range, NaN). Command lines of
// every program read their real-valued settings through this one rule.
inline std::optional<double> parseRealInRange(std::string_view text, double min, double max) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || !(value >= min && value <= max)) return std::nullopt;
    return value;
}

}  // namespace engine
